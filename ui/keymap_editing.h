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

// A chord asked for while another command holds it, kept until the user
// answers the "Shortcut Conflict" prompt.
inline constexpr int32_t kNoKeymapCommand = 111;  // the id no command has
struct PendingChordConflict {
    bool pending = false;
    int32_t command = kNoKeymapCommand;
    int32_t slot = 0;
    KeyBinding chord;
    int32_t other = kNoKeymapCommand;
    bool other_in_secondary = false;
};

// The first other command (primary keymap first, each in id order) bound to
// `chord`; an entry under the no-command id does not count, nor does the
// command's own other slot. `pending` is false when none holds it.
PendingChordConflict FindChordConflict(const Keymap& primary, const Keymap& secondary, int32_t command, int32_t slot,
                                       const KeyBinding& chord);

// The prompt's question for a held conflict.
std::string ChordConflictQuestion(const std::string& chord_text, const std::string& other_name, bool in_secondary);

// The file a reset sets aside: `keymap_path` + ".before-reset".
std::string BeforeResetPath(const std::string& keymap_path);

// Copies the file at `keymap_path` (when there is one) to BeforeResetPath,
// written atomically, then puts the built-in chords in force and saves them.
// False with `why` when the copy could not be made (nothing is reset then).
bool ResetKeymapKeepingCopy(const std::string& keymap_path, std::string& why);
