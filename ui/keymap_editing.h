#pragma once
// Changing the key maps as the Keyboard Mapping window does: a chord given to
// one command is taken from any other command that had it, and a reset keeps
// the user's file beside it before the built-in chords replace it.
#include <cstdint>
#include <string>

#include "ui/keymap.h"

struct ChordTaken {
    int32_t command = -1;  // the command that had the chord; -1 none
    int32_t slot = 0;      // 0 primary, 1 secondary
};

// Gives `chord` to `command` in `slot` (0 primary, 1 secondary); an unbound
// chord (key 0) clears the slot. The one other binding with the same chord is
// cleared and reported.
ChordTaken AssignChord(Keymap& primary, Keymap& secondary, int32_t command, int32_t slot, const KeyBinding& chord);

// The file a reset sets aside: `keymap_path` + ".before-reset".
std::string BeforeResetPath(const std::string& keymap_path);

// Copies the file at `keymap_path` (when there is one) to BeforeResetPath,
// written atomically, then puts the built-in chords in force and saves them.
// False with `why` when the copy could not be made (nothing is reset then).
bool ResetKeymapKeepingCopy(const std::string& keymap_path, std::string& why);
