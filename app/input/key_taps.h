#pragma once
// Short key taps survive until the interface sees them. The interface reads
// the keyboard as "which keys are down" once per frame, so a key pressed and
// released between two frames (a quick tap on a loaded machine, or a key sent
// by a script) would never count as pressed. The window's key events are
// noted here; before each interface frame a tap whose key is already up again
// is held down for that one frame, with the modifiers it was pressed with.
#include <array>
#include <bitset>
#include <cstdint>

struct GLFWwindow;

inline constexpr int kTapKeyCount = 512;  // the interface's key array

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

struct KeyTapState {
    std::bitset<kTapKeyCount> pressed;                   // went down since the last frame began
    std::bitset<kTapKeyCount> physical;                  // down on the keyboard now
    std::bitset<kTapKeyCount> held_for_tap;              // held down by us for the last frame
    std::array<KeyModifiers, kTapKeyCount> modifiers{};  // at each key's last press
    bool input_seen = false;                             // any key event since it was last taken
};

// A key event of the window (the window library's key, press or release and
// modifier bits).
void NoteKeyEvent(KeyTapState& state, int key, bool press, KeyModifiers modifiers);

// Before the interface frame: keys held only for a tap go up again (a tap
// that came again stays pending for the frame after, so it counts twice),
// the modifiers are read again from the modifier keys, and each tap whose key
// is up is held down with its modifiers.
void ApplyKeyTaps(KeyTapState& state, std::array<bool, kTapKeyCount>& keys_down, KeyModifiers& modifiers);

// True when a key event came since the last call.
bool TakeKeyInputSeen(KeyTapState& state);

// The running player: the window's key events are noted (chained after the
// interface's own handler, installed before this call), and the interface's
// keys are adjusted before each frame. Main thread.
void WatchKeyTaps(GLFWwindow* window);
void ApplyKeyTapsToInterface();
bool TakeInterfaceKeyInputSeen();
