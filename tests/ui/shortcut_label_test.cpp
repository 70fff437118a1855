/*
 * Checks how key bindings become text for tooltips and menus, and when a pressed command counts as
 * triggered. The label functions read two keymaps shared by the whole process, a primary and a
 * secondary, so the fixture empties both around each test and the tests fill in what they need.
 * Formatting a chord takes the keyboard layout and modifier names as arguments, which lets one
 * test compare US and French keyboards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

constexpr int32_t kSetInPoint = 3;

class ShortcutLabelTest : public ::testing::Test {
protected:
    // Cleared before and after: a binding left in the shared maps would change labels in whichever
    // test runs next.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
    }
};

TEST_F(ShortcutLabelTest, SuffixesNameBothChordsOneOrUnbound) {
    EXPECT_EQ(ShortcutSuffix(kSetInPoint), " [Unbound]");
    SecondaryKeymap()[kSetInPoint] = {kKeyA + 8, false, false, false};  // I
    EXPECT_EQ(ShortcutSuffix(kSetInPoint), " [I]");
    PrimaryKeymap()[kSetInPoint] = {kKeyLeftBracket, false, false, false};
    // The outer brackets belong to the suffix; the second opening bracket is the name of the bound
    // key. The primary chord comes first whatever the order of binding.
    EXPECT_EQ(ShortcutSuffix(kSetInPoint), " [[  or  I]");
    PrimaryKeymap()[kSetInPoint] = {0, true, true, false};  // modifiers without a key are unbound
    EXPECT_EQ(ShortcutSuffix(kSetInPoint), " [I]");
    EXPECT_EQ(ShortcutLabelForCommand(kCommandEditView), "Unbound");
}

TEST_F(ShortcutLabelTest, ChordsReadAsTheKeyboardIsPrinted) {
    const KeyboardLayout us = UsReferenceLayout();
    const ModifierNames& names = ShortcutModifierNames();
    struct Case {
        KeyBinding chord;
        const char* text;
    };
    // Letters are offsets from A, so A + 18 is S. An unnamed key number reads "Unknown", while key
    // 0 reads "Unbound" even with Ctrl set.
    const Case cases[] = {
        {{kKeyA + 18, true, true, false}, "Ctrl+Shift+S"}, {{kKeyA, false, false, true}, "Alt+A"},
        {{kKey0 + 1, false, false, false}, "1"},           {{kKeyBackslash, false, false, false}, "\\"},
        {{kKeyF1 + 10, false, false, false}, "F11"},       {{kKeyEscape, false, false, false}, "Escape"},
        {{524, true, true, false}, "Ctrl+Shift+Space"},    {{kKeyOem102, false, false, false}, "Oem102"},
        {{700, false, false, false}, "Unknown"},           {{0, true, false, false}, "Unbound"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatShortcut(c.chord, us, names), c.text) << c.chord.key;

    // A chord on A means the key that types a, wherever the layout puts it;
    // the key at the US backslash position types * on a French keyboard.
    const KeyboardLayout french = ReferenceLayout(ReferenceLayoutKind::French);
    EXPECT_EQ(FormatShortcutPair({kKeyA, false, false, false}, {kKeyBackslash, true, false, false}, french, names),
              "A  or  Ctrl+*");
    EXPECT_EQ(NamedKeyName(kKeyTab), "Tab");
    EXPECT_EQ(NamedKeyName(kKeyGraveAccent), "GraveAccent");
    EXPECT_EQ(NamedKeyName(kKeyOem102), "Oem102");
    EXPECT_EQ(NamedKeyName(632), "");
}

TEST(CommandTriggerTest, APressFiresInTheFrameItNames) {
    PressCommandAt(kCommandPlayPause, 41);
    EXPECT_FALSE(CommandTriggeredIn(kCommandPlayPause, 40));
    EXPECT_TRUE(CommandTriggeredIn(kCommandPlayPause, 41));
    PressCommandAt(111, 41);  // no such command
    EXPECT_FALSE(CommandTriggeredIn(111, 41));
    // A negative command is answered with false, even when the frame asked for is negative too.
    EXPECT_FALSE(CommandTriggeredIn(-1, -1));
}

TEST_F(ShortcutLabelTest, TextsThatCarryShortcuts) {
    PrimaryKeymap() = DefaultPrimaryBindings();
    SecondaryKeymap() = DefaultSecondaryBindings();
    EXPECT_EQ(ShortcutLabelForCommand(5), "F11  or  Escape");
    EXPECT_EQ(ShortcutLabelForCommand(97), "Ctrl+Shift+Space");
    EXPECT_EQ(ShortcutLabelForCommand(49), "Unbound");
    // For the same unbound command this function gives an empty string where the one above gives
    // "Unbound".
    EXPECT_EQ(ShortcutLabelForLevel(49), "");
    const std::string tooltip = ShortcutsTooltip(16, 6);
    // rfind with position 0 can only match at the start, so this tests the first lines and leaves
    // the rest open.
    EXPECT_EQ(tooltip.rfind("Shortcuts:\nInput Space: Linear ACEScg: [Unbound]\nInput Space: sRGB: [F4]\n", 0), 0u);
    // One line break after the heading and one after each of the six entries; with a count of 0
    // only the heading's remains.
    EXPECT_EQ(std::count(tooltip.begin(), tooltip.end(), '\n'), 7);
    EXPECT_EQ(ShortcutsTooltip(16, 0), "Shortcuts:\n");
    EXPECT_EQ(MarkNavigationShortcutText(), "Ctrl+Left / Ctrl+Right");
    PrimaryKeymap()[kCommandNextFrame] = {kKeyA + 11, false, true, true};  // Shift+Alt+L
    EXPECT_EQ(MarkNavigationShortcutText(), "Ctrl+Left / Ctrl+L") << "Ctrl is forced on, Shift and Alt off";
    PrimaryKeymap()[kCommandNextFrame] = DefaultPrimaryBindings().at(kCommandNextFrame);
    const ModifierNames& names = ShortcutModifierNames();
    // Key 533 has two cap names, chosen by the flag: "AltGr" when it is set, "Alt" when it is not.
    EXPECT_EQ(KeyCapName(533, true, names), "AltGr");
    EXPECT_EQ(KeyCapName(533, false, names), "Alt");
    EXPECT_EQ(KeyCapName(530, false, names), "Super");
    EXPECT_EQ(KeyCapName(613, false, names), "1");
    EXPECT_EQ(KeyCapName(kKeyA, false, names), "");
}

}  // namespace

namespace {

// File > Quit names the chord that quits, not the window manager's close.
TEST(QuitShortcutLabelTest, TheCtrlNameTheJoinerAndQ) {
    EXPECT_EQ(QuitShortcutLabel(0, ModifierNames{}), "Ctrl+Q");
    ModifierNames names;
    // Replacing both names proves that neither "Ctrl" nor "+" is fixed in the text; only the Q
    // stays.
    names.ctrl = "Control";
    names.joiner = " - ";
    EXPECT_EQ(QuitShortcutLabel(0, names), "Control - Q");
}

}  // namespace
