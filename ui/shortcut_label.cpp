/*
 * Builds shortcut texts from key chords. FormatShortcut is the base: it writes one chord, and the
 * pair, command, suffix and tooltip texts are layered on it. Functions that take a command look
 * its chords up in the primary and secondary key maps on each call, then label them with the
 * layout in use. KeyCapName stands apart and names single keys from fixed codes.
 */
#include "ui/shortcut_label.h"

#include <map>

#include "ui/command_table.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"

namespace {

void AppendModifierName(std::string& text, bool held, const std::string& name, const std::string& joiner) {
    if (!held) return;
    text += name;
    text += joiner;
}

}  // namespace

// The first argument has no effect on the text, and the chord comes from QuitChord rather than
// from either key map.
std::string QuitShortcutLabel(int32_t, const ModifierNames& names) {
    return FormatShortcut(QuitChord(), KeyboardLayoutTable(), names);
}

const ModifierNames& ShortcutModifierNames() {
    static const ModifierNames names;
    return names;
}

std::string FormatShortcut(const KeyBinding& chord, const KeyboardLayout& layout, const ModifierNames& names) {
    if (chord.key == 0) return "Unbound";
    std::string text;
    // Each held modifier brings its own joiner, which is right because a key label always follows:
    // no joiner has to be trimmed.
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
    // Also reached when neither chord is bound; FormatShortcut then supplies "Unbound".
    return FormatShortcut(primary, layout, names);
}

std::string ShortcutLabelForCommand(int32_t command) {
    return FormatShortcutPair(BindingOf(PrimaryKeymap(), command), BindingOf(SecondaryKeymap(), command),
                              KeyboardLayoutTable(), ShortcutModifierNames());
}

std::string MarkNavigationShortcutText() {
    const auto with_ctrl = [](int32_t command) {
        // A local copy, so forcing the modifiers does not alter the binding. An unbound command
        // keeps key 0 and still reads "Unbound".
        KeyBinding chord = BindingOf(PrimaryKeymap(), command);
        chord.ctrl = true;
        chord.shift = false;
        chord.alt = false;
        return FormatShortcut(chord, KeyboardLayoutTable(), ShortcutModifierNames());
    };
    return with_ctrl(kCommandPreviousFrame) + " / " + with_ctrl(kCommandNextFrame);
}

std::string ShortcutSuffix(int32_t command) { return " [" + ShortcutLabelForCommand(command) + "]"; }

std::string ShortcutLabelForLevel(int32_t command) {
    const KeyBinding primary = BindingOf(PrimaryKeymap(), command);
    const KeyBinding secondary = BindingOf(SecondaryKeymap(), command);
    // Both chords are checked here because the label function would answer "Unbound" instead of an
    // empty text.
    if (primary.key == 0 && secondary.key == 0) return {};
    return ShortcutLabelForCommand(command);
}

std::string ShortcutsTooltip(int32_t first, int32_t count) {
    std::string text = "Shortcuts:\n";
    // Covers `first` up to `first + count - 1`; a count of 0 leaves just the heading.
    for (int32_t command = first; command < first + count; ++command)
        text += CommandName(command) + ": [" + ShortcutLabelForCommand(command) + "]\n";
    return text;
}

std::string KeyCapName(int32_t key, bool has_alt_gr, const ModifierNames& names) {
    static const std::map<int32_t, const char*> fixed = {
        {512, "Tab"},  {517, "PgUp"},      {518, "PgDn"},  {519, "Home"},  {520, "End"},   {521, "Ins"},
        {522, "Del"},  {523, "Backspace"}, {524, "Space"}, {525, "Enter"}, {627, "Enter"}, {526, "Esc"},
        {535, "Menu"}, {607, "Caps"},      {608, "ScrLk"}, {609, "Num"},   {610, "PrtSc"}, {611, "Pause"},
        {623, "/"},    {624, "*"},         {625, "-"},     {626, "+"},
    };
    if (const auto found = fixed.find(key); found != fixed.end()) return found->second;
    if (key == 527 || key == 531) return names.ctrl;
    if (key == 528 || key == 532) return names.shift;
    if (key == 529) return names.alt;
    // Only this code can read "AltGr"; 529 keeps the plain Alt name whatever the keyboard has.
    if (key == 533) return has_alt_gr ? "AltGr" : names.alt;
    if (key == 530 || key == 534) return names.windows_key;
    // Relies on 24 consecutive codes: kKeyF1 + 11 gives "F12".
    if (key >= kKeyF1 && key < kKeyF1 + 24) return "F" + std::to_string(key - kKeyF1 + 1);
    // Codes 612 to 621 stand for the digits 0 to 9, so 615 gives "3".
    if (key >= 612 && key <= 621) return std::to_string(key - 612);
    return {};
}
