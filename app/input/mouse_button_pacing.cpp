#include "app/input/mouse_button_pacing.h"

#include "app/input/click_to_drawn.h"

#include <array>
#include <deque>
#include <utility>

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace {

constexpr int kPacedButtons = 3;  // left, right, middle
constexpr std::size_t kMostQueuedChanges = 16;  // a stuck queue never outgrows a burst

struct ButtonChange {
    bool pressed = false;
    double at = 0.0;  // when it reached the window
};

struct ButtonPacing {
    GLFWmousebuttonfun chained = nullptr;
    GLFWcursorposfun chained_move = nullptr;
    GLFWscrollfun chained_scroll = nullptr;
    bool pointer_input_seen = false;
    GLFWwindow* window = nullptr;
    std::array<std::deque<ButtonChange>, kPacedButtons> changes;
    std::array<bool, kPacedButtons> shown{};
    int64_t presses_queued = 0;
    int64_t presses_shown = 0;
};

ButtonPacing& Pacing() {
    static ButtonPacing pacing;
    return pacing;
}

void QueueButtonChange(GLFWwindow* window, int button, int action, int mods) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    if (button >= 0 && button < kPacedButtons && (action == GLFW_PRESS || action == GLFW_RELEASE)) {
        std::deque<ButtonChange>& queue = pacing.changes[static_cast<std::size_t>(button)];
        if (queue.size() < kMostQueuedChanges) {
            queue.push_back({action == GLFW_PRESS, glfwGetTime()});
            if (action == GLFW_PRESS) ++pacing.presses_queued;
        }
    }
    if (pacing.chained) pacing.chained(window, button, action, mods);
}

void NoteMove(GLFWwindow* window, double x, double y) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    if (pacing.chained_move) pacing.chained_move(window, x, y);
}

void NoteScroll(GLFWwindow* window, double x, double y) {
    ButtonPacing& pacing = Pacing();
    pacing.pointer_input_seen = true;
    if (pacing.chained_scroll) pacing.chained_scroll(window, x, y);
}

ButtonChange TakeChange(ButtonPacing& pacing, std::deque<ButtonChange>& queue) {
    const ButtonChange change = queue.front();
    queue.pop_front();
    if (change.pressed) ++pacing.presses_shown;
    return change;
}

}  // namespace

void KeepEveryMouseButtonChange(GLFWwindow* window) {
    ButtonPacing& pacing = Pacing();
    pacing.window = window;
    pacing.chained = glfwSetMouseButtonCallback(window, QueueButtonChange);
    pacing.chained_move = glfwSetCursorPosCallback(window, NoteMove);
    pacing.chained_scroll = glfwSetScrollCallback(window, NoteScroll);
}

int64_t MousePressesQueued() { return Pacing().presses_queued; }

int64_t MousePressesShown() { return Pacing().presses_shown; }

bool TakePointerInputSeen() {
    ButtonPacing& pacing = Pacing();
    // A change still queued is input the next frames must show.
    bool queued = false;
    for (const auto& queue : pacing.changes) queued = queued || !queue.empty();
    return std::exchange(pacing.pointer_input_seen, false) || queued;
}

void PaceMouseButtons() {
    ButtonPacing& pacing = Pacing();
    if (pacing.window == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    bool waiting = false;
    for (int button = 0; button < kPacedButtons; ++button) {
        const auto index = static_cast<std::size_t>(button);
        std::deque<ButtonChange>& queue = pacing.changes[index];
        // Changes that repeat the state shown are no change.
        while (!queue.empty() && queue.front().pressed == pacing.shown[index]) TakeChange(pacing, queue);
        const bool was_down = pacing.shown[index];
        double at = glfwGetTime();
        if (!queue.empty()) {
            const ButtonChange change = TakeChange(pacing, queue);
            pacing.shown[index] = change.pressed;
            at = change.at;
        } else {
            pacing.shown[index] = glfwGetMouseButton(pacing.window, button) == GLFW_PRESS;
        }
        if (was_down && !pacing.shown[index]) PlayerClickLog().NoteReleaseRead(button, at);
        io.MouseDown[button] = pacing.shown[index];
        waiting = waiting || !queue.empty();
    }
    if (waiting) glfwPostEmptyEvent();
}
