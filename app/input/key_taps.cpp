/*
 * Notes the window's key events as they come and, before an interface frame, rewrites the
 * interface's key array so that a tap begun and ended between two frames is still seen. OnKey
 * feeds NoteKeyEvent; ApplyKeyTapsToInterface copies the array out, runs ApplyKeyTaps on it and
 * writes it back with the modifiers. Both sides share the one KeyTapState of InterfaceTaps, so
 * they belong on the main thread.
 */
#include "app/input/key_taps.h"

#include <algorithm>
#include <utility>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "platform/main_thread.h"
#include "ui/layout_key_origin.h"

namespace {

bool Down(const std::array<bool, kTapKeyCount>& keys, int a, int b) { return keys[a] || keys[b]; }

KeyModifiers ModifiersOfKeys(const std::array<bool, kTapKeyCount>& keys) {
    KeyModifiers m;
    m.ctrl = Down(keys, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
    m.shift = Down(keys, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
    m.alt = Down(keys, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
    m.super = Down(keys, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
    return m;
}

KeyTapState& InterfaceTaps() {
    static KeyTapState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

GLFWkeyfun g_previous_key_callback = nullptr;

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    RecordLayoutKeyOrigin(window, key, scancode, action, mods);
    if (g_previous_key_callback != nullptr) g_previous_key_callback(window, key, scancode, action, mods);
    // A repeat is neither a new press nor a release: handed to NoteKeyEvent it would count as a
    // release and clear the physical bit of a key still held.
    if (action == GLFW_REPEAT) {
        InterfaceTaps().input_seen = true;
        return;
    }
    const KeyModifiers modifiers{(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0,
                                 (mods & GLFW_MOD_ALT) != 0, (mods & GLFW_MOD_SUPER) != 0};
    NoteKeyEvent(InterfaceTaps(), key, action == GLFW_PRESS, modifiers);
}

}  // namespace

void NoteKeyEvent(KeyTapState& state, int key, bool press, KeyModifiers modifiers) {
    state.input_seen = true;
    // GLFW reports a key it does not know as -1, which would index outside the bitsets; it still
    // counts as input seen.
    if (key < 0 || key >= kTapKeyCount) return;
    const auto k = static_cast<size_t>(key);
    state.physical.set(k, press);
    // A release clears only the physical bit. The pressed bit stays until ApplyKeyTaps, which is
    // how a finished tap is remembered.
    if (!press) return;
    state.pressed.set(k);
    state.modifiers[k] = modifiers;
}

void ApplyKeyTaps(KeyTapState& state, std::array<bool, kTapKeyCount>& keys_down, KeyModifiers& modifiers) {
    std::bitset<kTapKeyCount> pending;
    for (size_t k = 0; k < kTapKeyCount; ++k) {
        if (!state.held_for_tap.test(k)) continue;
        // Pressed again while we held it: it must be seen up for a frame first.
        if (state.pressed.test(k)) pending.set(k);
        // The array still holds the down state we forced, so the key returns to its physical
        // state. A second press forces it up even if the key is down, since two presses without a
        // gap would read as one.
        keys_down[k] = !pending.test(k) && state.physical.test(k);
    }
    state.held_for_tap.reset();
    // A key pressed since the last frame counts with the modifiers it came
    // with, also while it is still held: its modifier may be the one that
    // must be seen up for a frame after an earlier tap.
    KeyModifiers tapped;
    for (size_t k = 0; k < kTapKeyCount; ++k) {
        if (!state.pressed.test(k) || pending.test(k)) continue;
        const KeyModifiers& m = state.modifiers[k];
        tapped =
            KeyModifiers{tapped.ctrl || m.ctrl, tapped.shift || m.shift, tapped.alt || m.alt, tapped.super || m.super};
        if (keys_down[k]) continue;
        keys_down[k] = true;
        if (state.physical.test(k)) continue;  // still held: an ordinary press from here on
        state.held_for_tap.set(k);
    }
    // A key tapped before frame 1 is down in frame 1 and up in frame 2. Tapped again before frame
    // 2, it is still up in frame 2, stays pending, and is down in frame 3.
    state.pressed = pending;
    modifiers = ModifiersOfKeys(keys_down);
    modifiers = KeyModifiers{modifiers.ctrl || tapped.ctrl, modifiers.shift || tapped.shift,
                             modifiers.alt || tapped.alt, modifiers.super || tapped.super};
}

bool TakeKeyInputSeen(KeyTapState& state) { return std::exchange(state.input_seen, false); }

void WatchKeyTaps(GLFWwindow* window) { g_previous_key_callback = glfwSetKeyCallback(window, OnKey); }

void ApplyKeyTapsToInterface() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    ImGuiIO& io = ImGui::GetIO();
    static_assert(sizeof(io.KeysDown) / sizeof(io.KeysDown[0]) == kTapKeyCount);
    std::array<bool, kTapKeyCount> keys{};
    std::copy(std::begin(io.KeysDown), std::end(io.KeysDown), keys.begin());
    KeyModifiers modifiers;
    ApplyKeyTaps(InterfaceTaps(), keys, modifiers);
    std::copy(keys.begin(), keys.end(), std::begin(io.KeysDown));
    io.KeyCtrl = modifiers.ctrl;
    io.KeyShift = modifiers.shift;
    io.KeyAlt = modifiers.alt;
    io.KeySuper = modifiers.super;
}

bool TakeInterfaceKeyInputSeen() { return TakeKeyInputSeen(InterfaceTaps()); }
