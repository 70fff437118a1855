#pragma once
// A keyboard shortcut as the key map stores it for one command: the key and
// the modifiers that must be held with it. The key map fills these; low
// floors (the console's own command line) only read them.

struct KeyBinding {
    int key = 0;  // the interface library's key code; 0 when the command has no key
    bool ctrl = false;
    bool shift = false;
    bool alt = false;

    bool operator==(const KeyBinding&) const = default;
};
