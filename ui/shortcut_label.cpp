#include "ui/shortcut_label.h"

#include "ui/keymap.h"

namespace {

void AppendModifierName(std::string& text, bool held, const std::string& name, const std::string& joiner) {
    if (!held) return;
    text += name;
    text += joiner;
}

}  // namespace

const ModifierNames& ShortcutModifierNames() {
    static const ModifierNames names;
    return names;
}

std::string FormatShortcut(const KeyBinding& chord, const KeyboardLayout& layout, const ModifierNames& names) {
    if (chord.key == 0) return "Unbound";
    std::string text;
    AppendModifierName(text, chord.ctrl, names.ctrl, names.joiner);
    AppendModifierName(text, chord.shift, names.shift, names.joiner);
    AppendModifierName(text, chord.alt, names.alt, names.joiner);
    return text + KeyLabelOnLayout(layout, chord.key);
}

std::string FormatShortcutPair(const KeyBinding& primary, const KeyBinding& secondary, const KeyboardLayout& layout,
                               const ModifierNames& names) {
    if (primary.key != 0 && secondary.key != 0) {
        return FormatShortcut(primary, layout, names) + "  or  " + FormatShortcut(secondary, layout, names);
    }
    if (secondary.key != 0) return FormatShortcut(secondary, layout, names);
    return FormatShortcut(primary, layout, names);
}

std::string ShortcutLabelForCommand(int32_t command) {
    return FormatShortcutPair(BindingOf(PrimaryKeymap(), command), BindingOf(SecondaryKeymap(), command),
                              KeyboardLayoutTable(), ShortcutModifierNames());
}

std::string ShortcutSuffix(int32_t command) { return " [" + ShortcutLabelForCommand(command) + "]"; }
