// The rule by which the interface level lets its five governed windows show.
#include <gtest/gtest.h>

#include "foundation/level_windows.h"

namespace {

// A fresh record per case holds one starting state of the chat window, and one toggle runs on it.
// At level 1 the toggle flips the open flag and leaves the allowance alone. At level 0 a window
// counts as showing when it is both open and allowed, so open with no allowance stays open and
// gains the allowance instead of closing.
TEST(LevelWindows, TheEssentialLevelShowsOnlyWhatWasOpenedThere) {
    const struct {
        const char* why;
        int32_t level;
        bool open, allowed;  // before the menu item
        bool open_after, allowed_after;
    } cases[] = {
        {"Complete flips the window", 1, false, false, true, false},
        {"Complete closes it again", 1, true, false, false, false},
        {"Essential opens a closed window and allows it", 0, false, false, true, true},
        {"Essential takes a window opened at Complete as its own", 0, true, false, true, true},
        {"Essential closes a window it allowed", 0, true, true, false, true},
    };
    for (const auto& c : cases) {
        InterfaceLevelRecord record;
        record.level = c.level;
        record.allowed[kLevelWindowChat] = c.allowed;
        bool open = c.open;
        TogglePanelAtLevel(record, kLevelWindowChat, open);
        EXPECT_EQ(open, c.open_after) << c.why;
        EXPECT_EQ(record.allowed[kLevelWindowChat], c.allowed_after) << c.why;
        // This relies on a new record starting with the console window's allowance false.
        EXPECT_FALSE(record.allowed[kLevelWindowConsole]) << c.why << ": another window's allowance moved";
    }
}

// At level 1 the open flag is enough; at level 0 the window's own allowance is needed too.
TEST(LevelWindows, ShownNeedsTheFlagAndTheLevelsLeave) {
    InterfaceLevelRecord record;
    record.level = 0;
    record.allowed[kLevelWindowConsole] = true;
    for (int32_t level : {0, 1}) {
        record.level = level;
        for (int32_t i = 0; i < kLevelWindowCount; ++i)
            EXPECT_FALSE(PanelShownAtLevel(record, i, false)) << "closed window " << i << " at level " << level;
    }
    record.level = 0;
    EXPECT_TRUE(PanelShownAtLevel(record, kLevelWindowConsole, true));
    EXPECT_FALSE(PanelShownAtLevel(record, kLevelWindowChat, true)) << "open at Complete only";
    record.level = 1;
    EXPECT_TRUE(PanelShownAtLevel(record, kLevelWindowChat, true));
    // The level is 1 here, where allowances do not count, so the two refusals come from the index
    // range. The count itself is one past the last window.
    EXPECT_FALSE(PanelShownAtLevel(record, kLevelWindowCount, true));
    EXPECT_FALSE(PanelShownAtLevel(record, -1, true));
    EXPECT_STREQ(LevelWindowKey(kLevelWindowReviewSession), "review-session");
    EXPECT_STREQ(LevelWindowKey(kLevelWindowChat), "chat");
}

}  // namespace
