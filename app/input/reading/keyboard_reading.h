#pragma once
// The keyboard as the main loop's commands read it, once per block.
#include <cstdint>
#include <functional>

// What the keyboard says this tick.
struct KeyboardReading {
    // Whether a command of the command table fired (with key repeat when asked).
    std::function<bool(int32_t command, bool repeat)> command;
    // Whether a key (the key map's code) went down (with key repeat when asked).
    std::function<bool(int32_t named_key, bool repeat)> key;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool text_field = false;   // a text field has the keyboard
    bool modal_input = false;  // a modal dialog or an open menu takes the keys
};

// The running player's keyboard: the command table's chords and the keys of
// the interface (nothing fires without an interface context).
// `picture_preview_open`: a picture viewer is asked for or shown, which keeps
// the keys as a dialog does.
KeyboardReading ReadInterfaceKeyboard(bool picture_preview_open);
