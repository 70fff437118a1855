// The Window menu's level rule for panels the Essential level lets in only
// when they were opened there.
#include <gtest/gtest.h>

#include "app/loop/contact_sheet_window.h"

namespace {

TEST(PanelAtLevel, TheEssentialLevelShowsOnlyWhatWasOpenedThere) {
    // The opened mark changes only at level 0. Showing a panel there sets it, and hiding the panel
    // leaves it set; level 1 flips shown alone.
    const struct {
        const char* why;
        int32_t level;
        bool shown, opened;           // before the menu item
        bool shown_after, opened_after;
    } cases[] = {
        {"Complete flips the panel", 1, false, false, true, false},
        {"Complete hides it again", 1, true, false, false, false},
        {"Essential shows a hidden panel and marks it", 0, false, false, true, true},
        {"Essential shows a panel opened at Complete as its own", 0, true, false, true, true},
        {"Essential hides a panel it opened", 0, true, true, false, true},
    };
    for (const auto& c : cases) {
        bool shown = c.shown, opened = c.opened;
        // Both flags are passed by reference and rewritten, hence the local copies of the table's
        // values.
        TogglePanelAtLevel(c.level, shown, opened);
        EXPECT_EQ(shown, c.shown_after) << c.why;
        EXPECT_EQ(opened, c.opened_after) << c.why;
    }
    EXPECT_TRUE(PanelShownAtLevel(1, true, false));
    // This is why the toggle above shows such a panel instead of hiding it: at level 0 the user
    // does not see it yet.
    EXPECT_FALSE(PanelShownAtLevel(0, true, false)) << "opened at Complete: not drawn at Essential";
    EXPECT_TRUE(PanelShownAtLevel(0, true, true));
    EXPECT_FALSE(PanelShownAtLevel(0, false, true));
}

}  // namespace
