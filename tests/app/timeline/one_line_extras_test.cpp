// The one-line timeline's decision buttons: Not Approved, Pending and
// Approved in that order; the status the row already has changes nothing,
// and the main loop is woken in every case.
#include <gtest/gtest.h>

#include "app/timeline/one_line_extras.h"
#include "foundation/main_loop_wake.h"
#include "playlist/playlist_manager.h"
#include "ui/shortcut_label.h"

namespace {

TEST(OneLineDecisions, ButtonsSetTheirDecisionOnceAndAlwaysWakeTheLoop) {
    EXPECT_EQ(DecisionOfOneLineButton(0), 2);
    EXPECT_EQ(DecisionOfOneLineButton(1), 0);
    EXPECT_EQ(DecisionOfOneLineButton(2), 1);
    EXPECT_EQ(DecisionOfOneLineButton(3), -1);
    EXPECT_EQ(DecisionOfOneLineButton(-1), -1);

    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath("/show/sh010.mov");
    row.x_tracking.Edit().studio_status = "rev";
    playlist.AppendRowAsIs(row);
    struct Case {
        int32_t row, button;
        bool changed;
        int32_t status_after;
        const char* tracker_text_after;
    };
    const Case cases[] = {
        {0, 1, false, 0, "rev"},  // already pending: the tracker's text stays
        {0, 2, true, 1, ""},      // approved
        {0, 0, true, 2, ""},      // not approved
        {0, 7, false, 2, ""},     // no such button
        {3, 1, false, 2, ""},     // no such row
    };
    for (const Case& c : cases) {
        TakeMainLoopWakeWord();
        EXPECT_EQ(DecideFromOneLine(playlist, c.row, c.button), c.changed) << c.row << " " << c.button;
        EXPECT_EQ(playlist.at(0).status, c.status_after) << c.button;
        EXPECT_EQ(playlist.at(0).x_tracking->studio_status, c.tracker_text_after) << c.button;
        EXPECT_NE(TakeMainLoopWakeWord() & 0x80u, 0u) << "the loop is woken for button " << c.button;
    }
}

}  // namespace

namespace {

// Each button's tooltip names its decision with the key that marks it, and
// the paint button's names the paint bar with its key.
TEST(OneLineDecisions, TooltipsNameTheDecisionAndItsKey) {
    struct Case {
        int32_t index;
        const char* starts;
        int32_t command;
    };
    const Case cases[] = {
        {-1, "Paint Bar [", 9}, {0, "Not Approved [", 91}, {1, "Pending [", 92}, {2, "Approved [", 93}};
    for (const Case& c : cases) {
        const std::string tip = OneLineExtrasTooltip(c.index);
        EXPECT_EQ(tip.rfind(c.starts, 0), 0u) << tip;
        EXPECT_NE(tip.find(ShortcutLabelForCommand(c.command) + "]"), std::string::npos) << tip;
    }
    EXPECT_EQ(OneLineExtrasTooltip(3), "");
}

}  // namespace
