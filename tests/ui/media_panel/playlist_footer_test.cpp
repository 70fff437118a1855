/*
 * Checks the playlist footer's geometry and wording: a bar split by decision counts, a line of
 * counts and a RAM line that moves to a second row when the width is short. A test builds a model,
 * draws it for one headless frame at a known position and compares the returned rectangles with
 * exact pixels. The height and tooltip functions are called directly, without a frame.
 */
#include "ui/media_panel/playlist_footer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "tests/ui/headless_frame.h"

namespace {

PlaylistFooterModel Model(DecisionCountsRecord counts) {
    PlaylistFooterModel model;
    model.counts = counts;
    // 12.34 needed against 8.0 available is 4.34 over, which the tooltip test expects to read as
    // 4.3.
    model.needed_gb = 12.34;
    model.available_gb = 8.0;
    model.over = true;
    return model;
}

// The ImGui frames end with this call, so the output is returned by value and compared afterwards.
// The pointer stays far outside, so nothing is hovered.
PlaylistFooterOutput DrawAt(const PlaylistFooterModel& model, float width, ImVec2 at = ImVec2(10.0f, 30.0f)) {
    testsupport::HeadlessFrames frames;
    PlaylistFooterOutput out;
    frames.Step(ImVec2(-100, -100), false, [&] {
        ImGui::SetCursorScreenPos(at);
        out = DrawPlaylistFooter(model, width);
    });
    return out;
}

TEST(PlaylistFooterTest, HeightGrowsByALineAndItsGap) {
    EXPECT_FLOAT_EQ(PlaylistFooterHeight(1.0f, 12.0f, 1), 48.0f);
    EXPECT_FLOAT_EQ(PlaylistFooterHeight(1.0f, 12.0f, 2), 64.0f);
    EXPECT_FLOAT_EQ(PlaylistFooterHeight(0.0f, 12.0f, 0), 48.0f);  // no scale counts as 1, lines at least 1
    EXPECT_FLOAT_EQ(PlaylistFooterHeight(1.5f, 18.0f, 2), 54.0f + 36.0f + 6.0f);
}

TEST(PlaylistFooterTest, UndecidedPlaylistIsOnePendingSegmentAcrossTheWidth) {
    const PlaylistFooterOutput out = DrawAt(Model({5, 0, 0}), 900.0f);
    // The bar starts 10 below the cursor's 30 and is 8 high; the box runs from 30 over the
    // one-line height of 48 to 78.
    EXPECT_EQ(out.bar, DrawnUiRect(10.0f, 40.0f, 910.0f, 48.0f));
    EXPECT_EQ(out.pending, DrawnUiRect(10.0f, 40.0f, 910.0f, 48.0f));
    EXPECT_FALSE(out.approved.drawn);
    EXPECT_FALSE(out.not_approved.drawn);
    EXPECT_EQ(out.lines, 1);
    EXPECT_EQ(out.box, DrawnUiRect(10.0f, 30.0f, 910.0f, 78.0f));
}

TEST(PlaylistFooterTest, SegmentsSitTwoApartAndNoCountsDrawNone) {
    const PlaylistFooterOutput out = DrawAt(Model({0, 3, 1}), 200.0f, ImVec2(0.0f, 0.0f));
    EXPECT_FALSE(out.pending.drawn);
    // Three of four decisions put the boundary at 150 of 200, and the gap of two straddles it: 149
    // on one side, 151 on the other.
    EXPECT_EQ(out.approved, DrawnUiRect(0.0f, 10.0f, 149.0f, 18.0f));
    EXPECT_EQ(out.not_approved, DrawnUiRect(151.0f, 10.0f, 200.0f, 18.0f));

    const PlaylistFooterOutput empty = DrawAt(Model({0, 0, 0}), 200.0f);
    // With all counts zero there is no total to divide by, and the bar is still drawn.
    EXPECT_TRUE(empty.bar.drawn);
    EXPECT_FALSE(empty.pending.drawn || empty.approved.drawn || empty.not_approved.drawn);
}

TEST(PlaylistFooterTest, WideFooterEndsTheRamLineAtTheRightEdge) {
    PlaylistFooterModel model = Model({2, 1, 0});
    model.unmeasured = 3;
    const PlaylistFooterOutput out = DrawAt(model, 1200.0f);
    EXPECT_EQ(out.lines, 1);
    EXPECT_FLOAT_EQ(out.counts_text.x0, 10.0f);
    EXPECT_FLOAT_EQ(out.counts_text.y0, 56.0f);
    EXPECT_FLOAT_EQ(out.ram_fit_text.y0, 56.0f);
    EXPECT_TRUE(out.not_measured_text.drawn);
    EXPECT_FLOAT_EQ(out.not_measured_text.x0, out.ram_fit_text.x1);
    // The unmeasured note follows the RAM text directly, so the pair ends at 10 + 1200.
    EXPECT_FLOAT_EQ(out.not_measured_text.x1, 1210.0f);
}

TEST(PlaylistFooterTest, NarrowFooterPutsTheRamLineOnASecondRow) {
    const PlaylistFooterOutput out = DrawAt(Model({2, 1, 0}), 160.0f);
    EXPECT_EQ(out.lines, 2);
    EXPECT_FLOAT_EQ(out.ram_fit_text.x0, 10.0f);
    // The first text row sits at 56; the second is one line of 12 and a gap of 4 lower, at 72.
    EXPECT_FLOAT_EQ(out.ram_fit_text.y0, 56.0f + 12.0f + 4.0f);
    EXPECT_FLOAT_EQ(out.box.y1 - out.box.y0, 64.0f);
    EXPECT_LE(out.counts_text.x1, 170.0f);  // the counts are cut to the width
    EXPECT_FALSE(out.not_measured_text.drawn);
}

TEST(PlaylistFooterTest, TooltipsSayHowFarOverAndWhatIsMissing) {
    PlaylistFooterModel model = Model({1, 0, 0});
    const std::string over = PlaylistFooterRamTooltip(model);
    // rfind with position 0 can match at the very start alone, so this is a prefix check.
    EXPECT_EQ(over.rfind("4.3 GB more than the RAM available", 0), 0u) << over;
    EXPECT_NE(over.find("\nThe RAM Limit less the margin"), std::string::npos);
    EXPECT_NE(over.find("Videos longer than 120 s stream and are not counted."), std::string::npos);

    model.over = false;
    model.needed_gb = 2.0;
    EXPECT_EQ(PlaylistFooterRamTooltip(model).rfind("Fits: every frame can stay in RAM once loaded.\n", 0), 0u);

    // The two leading spaces are the separator, since this text is placed right against the RAM
    // text.
    EXPECT_EQ(NotMeasuredText(3), "  +3 not measured");
    EXPECT_EQ(NotMeasuredText(0), "");
    EXPECT_EQ(PlaylistFooterNotMeasuredTooltip(3).rfind("3 clip(s) could not be opened for their size", 0), 0u);
}

}  // namespace
