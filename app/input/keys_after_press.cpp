/*
 * Puts a queue in front of the window's key and letter callbacks. Arriving input is stamped with
 * the number of mouse button changes queued so far, then goes straight to the chained callback or
 * waits until the shown count reaches its stamp. HoldKeysAfterButtonChanges does the wiring, and
 * LetKeysPastShownButtonChanges must then run between frames, since nothing else here releases
 * held input.
 */
#include "app/input/keys_after_press.h"

#include <GLFW/glfw3.h>

#include "app/input/mouse_button_pacing.h"
#include "platform/main_thread.h"

namespace {

struct KeyHoldWiring {
    GLFWwindow* window = nullptr;
    GLFWkeyfun chained_key = nullptr;
    GLFWcharfun chained_letter = nullptr;
    KeysAfterPress state;
};

KeyHoldWiring& KeyHold() {
    static KeyHoldWiring wiring;
    DOVRANE_MAIN_THREAD_STATIC(wiring);
    return wiring;
}

void PassHeldInputOn(const HeldKeyInput& input) {
    KeyHoldWiring& wiring = KeyHold();
    if (input.letter) {
        if (wiring.chained_letter) wiring.chained_letter(wiring.window, input.codepoint);
    } else if (wiring.chained_key) {
        wiring.chained_key(wiring.window, input.key, input.scancode, input.action, input.mods);
    }
}

void ArriveAfterPress(HeldKeyInput input) {
    input.after_button_changes = MouseButtonChangesQueued();
    if (!HoldIfAfterButtonChange(KeyHold().state, input, MouseButtonChangesShown())) PassHeldInputOn(input);
}

void KeyArrivedAfterPress(GLFWwindow*, int key, int scancode, int action, int mods) {
    HeldKeyInput input;
    input.key = key;
    input.scancode = scancode;
    input.action = action;
    input.mods = mods;
    ArriveAfterPress(input);
}

void LetterArrivedAfterPress(GLFWwindow*, unsigned codepoint) {
    HeldKeyInput input;
    input.letter = true;
    input.codepoint = codepoint;
    ArriveAfterPress(input);
}

}  // namespace

bool HoldIfAfterButtonChange(KeysAfterPress& state, const HeldKeyInput& input, int64_t changes_shown) {
    // Input behind a non-empty queue waits even if its own changes are shown, or it would overtake
    // earlier keys. With an empty queue and 2 changes shown, a key stamped 3 waits and one stamped
    // 2 passes.
    if (state.held.empty() && input.after_button_changes <= changes_shown) return false;
    if (state.held.size() >= kMostHeldKeyInput) return false;
    state.held.push_back(input);
    return true;
}

std::vector<HeldKeyInput> TakeInputPastButtonChanges(KeysAfterPress& state, int64_t changes_shown) {
    std::vector<HeldKeyInput> passed;
    // The queued count only grows, so stamps never fall from front to back and the first one too
    // new ends the search.
    while (!state.held.empty() && state.held.front().after_button_changes <= changes_shown) {
        passed.push_back(state.held.front());
        state.held.pop_front();
    }
    return passed;
}

void HoldKeysAfterButtonChanges(GLFWwindow* window) {
    KeyHoldWiring& wiring = KeyHold();
    wiring.window = window;
    // GLFW returns the callback it replaces, null if there was none. Wiring the same window twice
    // would chain this callback to itself and recurse without end.
    wiring.chained_key = glfwSetKeyCallback(window, KeyArrivedAfterPress);
    wiring.chained_letter = glfwSetCharCallback(window, LetterArrivedAfterPress);
}

void LetKeysPastShownButtonChanges() {
    KeyHoldWiring& wiring = KeyHold();
    if (wiring.window == nullptr) return;
    for (const HeldKeyInput& input : TakeInputPastButtonChanges(wiring.state, MouseButtonChangesShown()))
        PassHeldInputOn(input);
    if (!wiring.state.held.empty()) glfwPostEmptyEvent();
}
