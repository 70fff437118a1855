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

    ChordTaken taken = AssignChord(primary, secondary, 0, 0, ctrl_y);
    EXPECT_EQ(taken.command, 47);
    EXPECT_EQ(taken.slot, 0);
    EXPECT_EQ(primary[0], ctrl_y);
    EXPECT_EQ(primary[47], KeyBinding{});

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

}  // namespace
