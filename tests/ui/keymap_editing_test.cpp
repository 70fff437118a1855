// Giving a chord to a command in the Keyboard Mapping window: the command
// that had it gives it up, in either map.
#include <gtest/gtest.h>

#include "ui/keymap_editing.h"

namespace {

TEST(KeymapEditingTest, AChordInUseIsTakenFromItsCommand) {
    const KeyBinding ctrl_y{600, true, false, false};
    const KeyBinding f{551, false, false, false};
    Keymap primary{{0, f}, {47, ctrl_y}};
    Keymap secondary{{5, f}};

    // The last two numbers are the command and the slot: 0 is the primary map, 1 the secondary.
    // Command 47 held Ctrl with key 600, so it is reported and its binding emptied.
    ChordTaken taken = AssignChord(primary, secondary, 0, 0, ctrl_y);
    EXPECT_EQ(taken.command, 47);
    EXPECT_EQ(taken.slot, 0);
    EXPECT_EQ(primary[0], ctrl_y);
    EXPECT_EQ(primary[47], KeyBinding{});

    // Command 0 lost `f` when it was given `ctrl_y`, which leaves command 5 as its one holder. The
    // result's slot tells which map the chord was taken from.
    taken = AssignChord(primary, secondary, 47, 1, f);
    EXPECT_EQ(taken.command, 5) << "from the secondary map";
    EXPECT_EQ(taken.slot, 1);
    EXPECT_EQ(secondary[47], f);
    EXPECT_EQ(secondary[5], KeyBinding{});

    taken = AssignChord(primary, secondary, 0, 0, ctrl_y);
    EXPECT_EQ(taken.command, -1) << "its own chord again";
    taken = AssignChord(primary, secondary, 0, 0, KeyBinding{});
    EXPECT_EQ(taken.command, -1) << "clearing takes nothing";
    EXPECT_EQ(primary[0], KeyBinding{});
    EXPECT_EQ(BeforeResetPath("/p/keymap.json"), "/p/keymap.json.before-reset");
}

TEST(KeymapEditingTest, AChordAnotherCommandHoldsIsAConflictToAskAbout) {
    const KeyBinding ctrl_s{595, true, false, false};
    const KeyBinding shift_s{595, false, true, false};
    // The empty binding of command 9 equals the keyless chord tried below, so that case shows that
    // two empty bindings do not conflict.
    Keymap primary{{3, shift_s}, {9, KeyBinding{}}};
    Keymap secondary{{2, ctrl_s}, {111, ctrl_s}};

    PendingChordConflict conflict = FindChordConflict(primary, secondary, 0, 0, ctrl_s);
    ASSERT_TRUE(conflict.pending);
    EXPECT_EQ(conflict.other, 2);
    EXPECT_TRUE(conflict.other_in_secondary);
    EXPECT_EQ(conflict.command, 0);
    EXPECT_EQ(conflict.chord, ctrl_s);

    primary[1] = ctrl_s;
    EXPECT_EQ(FindChordConflict(primary, secondary, 0, 1, ctrl_s).other, 1) << "the primary map is searched first";

    // All of these ask for slot 1. Key 595 is held with Ctrl alone and with Shift alone, so
    // Ctrl+Shift is free only if every modifier is compared. Command 3 has `shift_s` in slot 0,
    // and a command does not conflict with itself.
    const struct {
        const char* why;
        int32_t command;
        KeyBinding chord;
    } free_cases[] = {
        {"a chord without a key", 0, KeyBinding{}},
        {"same key, other modifiers held by nobody", 0, KeyBinding{595, true, true, false}},
        {"the command's own other slot", 3, shift_s},
    };
    for (const auto& c : free_cases)
        EXPECT_FALSE(FindChordConflict(primary, secondary, c.command, 1, c.chord).pending) << c.why;
    EXPECT_FALSE(FindChordConflict(Keymap{}, Keymap{{111, ctrl_s}}, 0, 0, ctrl_s).pending)
        << "an entry under the no-command id holds nothing";

    // The flag says that the holder has the chord in its secondary slot, which adds the words in
    // parentheses.
    EXPECT_EQ(ChordConflictQuestion("Ctrl+S", "Save", true),
              "Ctrl+S is already assigned to:\n'Save' (as its alternate chord)\n\nDo you want to reassign it?");
    EXPECT_EQ(ChordConflictQuestion("Ctrl+S", "Save", false),
              "Ctrl+S is already assigned to:\n'Save'\n\nDo you want to reassign it?");
}

}  // namespace
