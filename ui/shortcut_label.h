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
    // The logo key, by the name Linux desktops and keyboards give it.
    std::string windows_key = "Super";
    std::string joiner = "+";
};

const ModifierNames& ShortcutModifierNames();

// The quit chord shown beside File > Quit, as the keys name it on the
// user's layout ("Ctrl+Q" with the default names). `platform` is 0 on every
// system this player runs on.
std::string QuitShortcutLabel(int32_t platform, const ModifierNames& names);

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

// The jump between drawn frames: the primary chords of Previous Frame and
// Next Frame with Ctrl held and Shift and Alt not, as "Ctrl+Left / Ctrl+Right"
// for the default keys. Main thread.
std::string MarkNavigationShortcutText();

// " [" + the command's shortcut label + "]", appended to tooltip titles such
// as "Set In Point". Main thread.
std::string ShortcutSuffix(int32_t command);

// The same text, but empty (not "Unbound") when neither chord is bound.
std::string ShortcutLabelForLevel(int32_t command);

// "Shortcuts:\n" and one line "name: [chords]\n" per command from `first`.
std::string ShortcutsTooltip(int32_t first, int32_t count);

// The short text on a key cap of a keyboard drawing; empty for the keys the
// drawing shows from the layout or as symbols.
std::string KeyCapName(int32_t key, bool has_alt_gr, const ModifierNames& names);
