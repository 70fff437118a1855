/*
 * Checks the small drawing and layout helpers. The geometry functions take a null draw list and
 * return their points, so they are tested as plain arithmetic. The helpers that depend on the
 * cursor, the last item or the active field run inside headless frames, and their results are
 * compared with the window's size and style.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/text_badge.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/pointer_helpers.h"

namespace {

void ExpectPoints(const GlyphTriangle& got, const GlyphTriangle& want) {
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "point " << i;
    }
}

// The dropdown chevron is centred on (10.2, 20): its left edge 10.2 - 5.5 = 4.7 snaps to 5, the
// right is 5 + 11 = 16, and its height runs from 17 to 23. The corner triangle ends at 97 and 47,
// so it starts at 97 - 5 = 92 and 47 - 3 = 44.
TEST(DrawPrimitivesTest, GlyphGeometry) {
    // Scale 0 counts as 1: c = 3.
    ExpectPoints(DrawChevronDown(nullptr, ImVec2(10, 20), 0.0f, 0),
                 {ImVec2(7, 18.5f), ImVec2(13, 18.5f), ImVec2(10, 22.1f)});
    // w = round(10.5) = 11, h = 6 at scale 1.5; corners snapped to whole pixels.
    ExpectPoints(DrawDropdownChevron(nullptr, ImVec2(10.2f, 20.0f), 0, 1.5f),
                 {ImVec2(5, 17), ImVec2(16, 17), ImVec2(10, 23)});
    // d = 5, e = 3; 3 in from the corner (100, 50).
    ExpectPoints(DrawCornerTriangle(nullptr, ImVec2(0, 0), ImVec2(100, 50), 0, 1.0f),
                 {ImVec2(92, 44), ImVec2(97, 44), ImVec2(94.5f, 47)});
}

TEST(SplitPanelRectsTest, StacksWhatFits) {
    // Both fit: 120 + 16 + 60 = 196 of 200, so the stack starts at 2. The first panel's centre is
    // at 2 + 60 = 62 and the second begins at 2 + 120 + 16 = 138.
    const StackedPairLayout both = SplitPanelRects(ImVec2(300, 200), ImVec2(100, 120), ImVec2(200, 60), 16, 1);
    EXPECT_TRUE(both.show_first);
    EXPECT_TRUE(both.show_second);
    EXPECT_FLOAT_EQ(both.total_height, 196);
    EXPECT_FLOAT_EQ(both.top, 2);
    EXPECT_FLOAT_EQ(both.first_centre.x, 150);
    EXPECT_FLOAT_EQ(both.first_centre.y, 62);
    EXPECT_FLOAT_EQ(both.second_origin.x, 50);
    EXPECT_FLOAT_EQ(both.second_origin.y, 138);

    // With a height of 150 the pair no longer fits and the second panel is preferred, centred at
    // (150 - 60) / 2 = 45.
    const StackedPairLayout second_only = SplitPanelRects(ImVec2(300, 150), ImVec2(100, 120), ImVec2(200, 60), 16, 1);
    EXPECT_FALSE(second_only.show_first);
    EXPECT_TRUE(second_only.show_second);
    EXPECT_FLOAT_EQ(second_only.top, 45);
    EXPECT_FLOAT_EQ(second_only.second_origin.y, 45);

    // The second panel is 200 wide and the area 150, so the first takes its place.
    const StackedPairLayout first_only = SplitPanelRects(ImVec2(150, 150), ImVec2(100, 120), ImVec2(200, 60), 16, 1);
    EXPECT_TRUE(first_only.show_first);
    EXPECT_FALSE(first_only.show_second);
    EXPECT_FLOAT_EQ(first_only.top, 15);

    // A panel of zero width is not shown, and the other is wider than the area; top then falls
    // back to the middle.
    const StackedPairLayout none = SplitPanelRects(ImVec2(50, 50), ImVec2(0, 10), ImVec2(60, 10), 16, 1);
    EXPECT_FALSE(none.show_first || none.show_second);
    EXPECT_FLOAT_EQ(none.total_height, 0);
    EXPECT_FLOAT_EQ(none.top, 25);
}

TEST(RowMetricsTest, ScaledPixelsRoundHalfAwayFromZero) {
    EXPECT_FLOAT_EQ(ScaledPx(2.5f, 1), 3);
    // A scale of 0 counts as 1; taken literally it would give 0.
    EXPECT_FLOAT_EQ(ScaledPx(-2.5f, 0), -3);
}

TEST(KitLayoutFrameTest, AlignRightAndLastItem) {
    testsupport::HeadlessFrames frames(ImVec2(400, 300));
    float placed_x = 0, wide_x = 0, after_same_line = 0;
    ItemRect rect;
    frames.Step(ImVec2(-1, -1), false, [&] {
        ImGui::Button("left", ImVec2(50, 20));
        rect = LastItemRect();
        SameLineAlignRight(60, 10);
        placed_x = ImGui::GetCursorPosX();
        ImGui::Button("right", ImVec2(60, 20));
        ImGui::Button("again", ImVec2(50, 20));
        // Converted to window coordinates, because GetCursorPosX is measured from the window's
        // left edge.
        after_same_line = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + ImGui::GetStyle().ItemSpacing.x;
        SameLineAlignRight(5000, 0);
        wide_x = ImGui::GetCursorPosX();
    });
    EXPECT_TRUE(rect.drawn);
    EXPECT_FLOAT_EQ(rect.max_x - rect.min_x, 50);
    EXPECT_FLOAT_EQ(rect.max_y - rect.min_y, 20);
    // The item's width 60 and the margin 10 are both taken from the right edge of the content.
    EXPECT_FLOAT_EQ(placed_x, 400 - ImGui::GetStyle().WindowPadding.x - 70);
    EXPECT_FLOAT_EQ(wide_x, after_same_line);  // too wide: stays where SameLine put it
}

TEST(KitLayoutFrameTest, BadgeTextSitsInsideItsPadding) {
    testsupport::HeadlessFrames frames;
    ImVec2 at;
    frames.Step(ImVec2(-1, -1), false, [&] {
        at = DrawBadgeRect(ImGui::GetWindowDrawList(), nullptr, 13.0f, ImVec2(10.0f, 20.0f), ImVec2(60.0f, 21.0f), "12",
                           2.0f);
    });
    EXPECT_FLOAT_EQ(at.x, 22.0f);
    // The text is centred vertically: (21 - 13) / 2 + 20 = 24.
    EXPECT_FLOAT_EQ(at.y, std::round((21.0f - 13.0f) / 2 + 20.0f));
}

TEST(KitLayoutFrameTest, DropActiveItemClearsAnEditedField) {
    testsupport::HeadlessFrames frames(ImVec2(400, 300));
    char buffer[32] = "text";
    ImGuiID field = 0;
    const auto draw = [&] {
        ImGui::SetNextItemWidth(200);
        ImGui::InputText("##field", buffer, sizeof(buffer));
        field = ImGui::GetItemID();
    };
    frames.Step(ImVec2(-1, -1), false, draw);
    // The field needs a frame of its own before the click, as ImGui finds the hovered window from
    // the layout it already knows.
    frames.Step(ImVec2(30, 15), true, draw);  // click into the field
    frames.Step(ImVec2(30, 15), false, draw);
    ASSERT_EQ(ImGui::GetActiveID(), field);
    DropImGuiActiveItem();
    EXPECT_EQ(ImGui::GetActiveID(), 0u);
    // Clearing the active ID alone would leave ImGui's copy of the edited text behind, so its
    // buffer must be freed too.
    EXPECT_EQ(GImGui->InputTextState.TextW.Capacity, 0);
    frames.Step(ImVec2(-1, -1), false, draw);  // and the next frame still draws
}

}  // namespace
