#pragma once
// Shortcut texts: a chord as the user's keyboard labels it ("Ctrl+Shift+S"),
// and the two chords of a command ("[  or  I").
#include <cstdint>
#include <string>

#include "foundation/key_binding.h"
#include "ui/keyboard_layout.h"

struct ModifierNames {
    std::string ctrl = "Ctrl";
    std::string shift = "Shift";
    std::string alt = "Alt";
    std::string joiner = "+";
};

const ModifierNames& ShortcutModifierNames();

// "Unbound" for key 0; otherwise each held modifier (Ctrl, Shift, Alt, in
// that order) followed by the joiner, then the key's label on the layout.
std::string FormatShortcut(const KeyBinding& chord, const KeyboardLayout& layout, const ModifierNames& names);

// Both bound: the primary's text, "  or  " and the secondary's; one bound: its
// text alone; neither: "Unbound".
std::string FormatShortcutPair(const KeyBinding& primary, const KeyBinding& secondary, const KeyboardLayout& layout,
                               const ModifierNames& names);

// FormatShortcutPair of the command's chords in the two key maps, with the
// layout in use. Main thread.
std::string ShortcutLabelForCommand(int32_t command);

// " [" + the command's shortcut label + "]", appended to tooltip titles such
// as "Set In Point". Main thread.
std::string ShortcutSuffix(int32_t command);
