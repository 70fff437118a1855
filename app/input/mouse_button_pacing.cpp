#include "app/input/mouse_button_pacing.h"

#include <array>
#include <deque>

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace {

constexpr int kPacedButtons = 3;  // left, right, middle
constexpr std::size_t kMostQueuedChanges = 16;  // a stuck queue never outgrows a burst

struct ButtonPacing {
    GLFWmousebuttonfun chained = nullptr;
    GLFWwindow* window = nullptr;
    std::array<std::deque<bool>, kPacedButtons> changes;  // true: pressed
    std::array<bool, kPacedButtons> shown{};
};

ButtonPacing& Pacing() {
    static ButtonPacing pacing;
    return pacing;
}

void QueueButtonChange(GLFWwindow* window, int button, int action, int mods) {
    ButtonPacing& pacing = Pacing();
    if (button >= 0 && button < kPacedButtons && (action == GLFW_PRESS || action == GLFW_RELEASE)) {
        std::deque<bool>& queue = pacing.changes[static_cast<std::size_t>(button)];
        if (queue.size() < kMostQueuedChanges) queue.push_back(action == GLFW_PRESS);
    }
    if (pacing.chained) pacing.chained(window, button, action, mods);
}

}  // namespace

void KeepEveryMouseButtonChange(GLFWwindow* window) {
    ButtonPacing& pacing = Pacing();
    pacing.window = window;
    pacing.chained = glfwSetMouseButtonCallback(window, QueueButtonChange);
}

void PaceMouseButtons() {
    ButtonPacing& pacing = Pacing();
    if (pacing.window == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    bool waiting = false;
    for (int button = 0; button < kPacedButtons; ++button) {
        const auto index = static_cast<std::size_t>(button);
        std::deque<bool>& queue = pacing.changes[index];
        // Changes that repeat the state shown are no change.
        while (!queue.empty() && queue.front() == pacing.shown[index]) queue.pop_front();
        if (!queue.empty()) {
            pacing.shown[index] = queue.front();
            queue.pop_front();
        } else {
            pacing.shown[index] = glfwGetMouseButton(pacing.window, button) == GLFW_PRESS;
        }
        io.MouseDown[button] = pacing.shown[index];
        waiting = waiting || !queue.empty();
    }
    if (waiting) glfwPostEmptyEvent();
}
