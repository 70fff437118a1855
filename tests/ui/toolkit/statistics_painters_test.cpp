/*
 * Draws the statistics bar and the value cell in a headless ImGui window and checks their geometry
 * and theme colours. DrawStatBar returns the shapes it drew in order, the track first, then the
 * fill if there is one, then the end marker if asked for, so the bar tests read positions by
 * index. The value cell is judged by the height it returns and by how far the layout cursor moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/statistics_painters.h"

namespace {

class StatisticsPaintersTest : public ::testing::Test {
protected:
    // Expected colours are looked up in the active theme, so the theme is fixed before each test.
    void SetUp() override { SetActiveThemeId(1); }

    // Draws the bar at a fractional cursor so the rounding of its top shows.
    StatBarDrawn DrawBar(const StatBar& bar, StatBarStyle style, float scale, float* next_y = nullptr) {
        StatBarDrawn drawn;
        frames_.Step(ImVec2(5, 395), false, [&] {
            ImGui::SetCursorScreenPos(ImVec2(20.0f, 40.25f));
            drawn = bar.DrawStatBar(style, scale);
            // The cursor belongs to the window being drawn, so it has to be read before the frame
            // ends.
            if (next_y != nullptr) *next_y = ImGui::GetCursorScreenPos().y;
        });
        return drawn;
    }

    testsupport::HeadlessFrames frames_{ImVec2(600, 400)};
};

// The third member of the bar is false here, so no end marker is drawn and the shape count alone
// tells whether there is a fill.
TEST_F(StatisticsPaintersTest, BarFillFollowsTheClampedFractionAndItsKind) {
    struct Case {
        float fraction;
        int32_t kind;
        bool filled;
        float fill_share;  // of the width
        int slot;
    };
    // Fractions are clamped to 0..1, so 2.0 fills the whole width, and the unlisted kind 7 falls
    // back to slot 9. Zero, negative and NaN fractions draw no fill at all, and the slot 0 in
    // those rows is not looked at.
    const Case cases[] = {
        {0.5f, kStatBarGood, true, 0.5f, 19},   {0.25f, kStatBarKindOne, true, 0.25f, 208},
        {1.0f, kStatBarKindTwo, true, 1.0f, 209}, {2.0f, 7, true, 1.0f, 9},
        {-0.5f, kStatBarGood, false, 0.0f, 0},  {0.0f, kStatBarGood, false, 0.0f, 0},
        {NAN, kStatBarGood, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        const StatBarDrawn drawn = DrawBar({c.fraction, c.kind, false}, {6.0f, 20.0f}, 1.5f);
        const float width = drawn.row_max.x - drawn.row_min.x;
        ASSERT_GE(drawn.shapes.size(), 1u);
        EXPECT_EQ(drawn.shapes[0].colour, ThemeColorU32(5));
        // An assertion rather than an expectation, because shapes[1] is read next.
        ASSERT_EQ(drawn.shapes.size(), c.filled ? 2u : 1u) << c.fraction;
        if (!c.filled) continue;
        const GlyphShape& fill = drawn.shapes[1];
        EXPECT_EQ(fill.colour, ThemeColorU32(c.slot)) << c.kind;
        // The fill's right edge is rounded after the cursor's x of 20 is added, so it lands on a
        // whole screen pixel.
        EXPECT_FLOAT_EQ(fill.points[1].x, std::round(c.fill_share * width + 20.0f)) << c.fraction;
        EXPECT_FLOAT_EQ(fill.rounding, 4.5f);  // half the bar height of 9
    }
}

TEST_F(StatisticsPaintersTest, BarIsCentredInItsRowOnWholePixels) {
    float next_y = 0.0f;
    const StatBarDrawn drawn = DrawBar({0.5f, kStatBarGood, true}, {6.0f, 20.0f}, 1.5f, &next_y);
    // h = round(9) = 9, r = round(30) = 30; top = round(10.5 + 40.25) = 51.
    EXPECT_FLOAT_EQ(drawn.row_max.y - drawn.row_min.y, 30.0f);
    // The 10.5 is half of what the row leaves around the bar, (30 - 9) / 2. Rounding once, after
    // adding the row's top, puts the track at 51 to 60.
    const GlyphShape& track = drawn.shapes[0];
    EXPECT_FLOAT_EQ(track.points[0].y, 51.0f);
    EXPECT_FLOAT_EQ(track.points[1].y, 60.0f);
    EXPECT_FLOAT_EQ(track.points[1].x, drawn.row_max.x);
    EXPECT_GT(next_y, drawn.row_max.y - 0.01f);  // the row was reserved

    // The end marker spans the whole row at the right edge, m = round(3) = 3.
    const GlyphShape& marker = drawn.shapes.back();
    EXPECT_EQ(marker.colour, ThemeColorU32(9));
    EXPECT_FLOAT_EQ(marker.points[0].x, drawn.row_max.x - 3.0f);
    EXPECT_FLOAT_EQ(marker.points[0].y, drawn.row_min.y);
    EXPECT_FLOAT_EQ(marker.points[1].y, drawn.row_max.y);
    EXPECT_FLOAT_EQ(marker.rounding, 0.0f);

    // A row lower than its bar grows to the bar; scale 0 counts as 1.
    const StatBarDrawn tall = DrawBar({0.5f, kStatBarGood, true}, {10.0f, 4.0f}, 0.0f);
    // A bar of 10 in a row of 4 makes the row 10 high, so the bar does not spill out of the space
    // reserved for it.
    EXPECT_FLOAT_EQ(tall.row_max.y - tall.row_min.y, 10.0f);
    // The marker is 2 wide at scale 1, against 2 x 1.5 = 3 above.
    EXPECT_FLOAT_EQ(tall.shapes.back().points[0].x, tall.row_max.x - 2.0f);
}

TEST_F(StatisticsPaintersTest, ValueCellIsAtLeastItsMinimumHeight) {
    const StatValuePainter painter(nullptr);
    // One unbroken word, so it can wrap only if the painter breaks lines inside words.
    const std::string long_text(400, 'x');
    struct Case {
        std::string text;
        float min_height;
    };
    for (const Case& c : {Case{"12 MB", 40.0f}, Case{long_text, 5.0f}}) {
        float reserved = 0.0f;
        float top = 0.0f;
        float next = 0.0f;
        float line = 0.0f;
        frames_.Step(ImVec2(5, 395), false, [&] {
            // The height of one text line at the cell's font size; the font can only be measured
            // inside a frame.
            line = ImGui::GetFontSize() * 0.86f;
            top = ImGui::GetCursorScreenPos().y;
            reserved = painter.DrawStatValue(c.text.c_str(), 8, c.min_height);
            next = ImGui::GetCursorScreenPos().y;
        });
        // Where the minimum exceeds one line, as 40 does for the short text, it decides the height
        // exactly. Otherwise the text decides, and 400 letters must take more than three lines.
        if (c.min_height > line) {
            EXPECT_FLOAT_EQ(reserved, c.min_height);
        } else {
            EXPECT_GT(reserved, 3.0f * line);  // wrapped over several lines
        }
        EXPECT_NEAR(next - top, reserved + ImGui::GetStyle().ItemSpacing.y, 1.0f);  // cursor on whole pixels
    }
}

}  // namespace
