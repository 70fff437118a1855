#include "app/input/keys_after_press.h"

#include <GLFW/glfw3.h>

#include "app/input/mouse_button_pacing.h"

namespace {

struct KeyHoldWiring {
    GLFWwindow* window = nullptr;
    GLFWkeyfun chained_key = nullptr;
    GLFWcharfun chained_letter = nullptr;
    KeysAfterPress state;
};

KeyHoldWiring& Wiring() {
    static KeyHoldWiring wiring;
    return wiring;
}

void PassOn(const HeldKeyInput& input) {
    KeyHoldWiring& wiring = Wiring();
    if (input.letter) {
        if (wiring.chained_letter) wiring.chained_letter(wiring.window, input.codepoint);
    } else if (wiring.chained_key) {
        wiring.chained_key(wiring.window, input.key, input.scancode, input.action, input.mods);
    }
}

void Arrive(HeldKeyInput input) {
    input.after_presses = MousePressesQueued();
    if (!HoldIfAfterPress(Wiring().state, input, MousePressesShown())) PassOn(input);
}

void OnKey(GLFWwindow*, int key, int scancode, int action, int mods) {
    HeldKeyInput input;
    input.key = key;
    input.scancode = scancode;
    input.action = action;
    input.mods = mods;
    Arrive(input);
}

void OnLetter(GLFWwindow*, unsigned codepoint) {
    HeldKeyInput input;
    input.letter = true;
    input.codepoint = codepoint;
    Arrive(input);
}

}  // namespace

bool HoldIfAfterPress(KeysAfterPress& state, const HeldKeyInput& input, int64_t presses_shown) {
    if (state.held.empty() && input.after_presses <= presses_shown) return false;
    if (state.held.size() >= kMostHeldKeyInput) return false;
    state.held.push_back(input);
    return true;
}

std::vector<HeldKeyInput> TakeInputPastPresses(KeysAfterPress& state, int64_t presses_shown) {
    std::vector<HeldKeyInput> passed;
    while (!state.held.empty() && state.held.front().after_presses <= presses_shown) {
        passed.push_back(state.held.front());
        state.held.pop_front();
    }
    return passed;
}

void HoldKeysAfterPresses(GLFWwindow* window) {
    KeyHoldWiring& wiring = Wiring();
    wiring.window = window;
    wiring.chained_key = glfwSetKeyCallback(window, OnKey);
    wiring.chained_letter = glfwSetCharCallback(window, OnLetter);
}

void LetKeysPastShownPresses() {
    KeyHoldWiring& wiring = Wiring();
    if (wiring.window == nullptr) return;
    for (const HeldKeyInput& input : TakeInputPastPresses(wiring.state, MousePressesShown())) PassOn(input);
    if (!wiring.state.held.empty()) glfwPostEmptyEvent();
}
