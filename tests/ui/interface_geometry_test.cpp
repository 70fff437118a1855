/*
 * Checks the small geometry helpers of the interface by worked numbers: tab bar padding, moving
 * overlays clear of each other, zoom limits, dashes and frame ruler ticks. Most cases call a pure
 * function and compare its result, with no interface context. The last test opens a headless
 * frame, because dashed lines and the ruler write into a draw list, and judges the drawing by
 * vertex counts and reported ticks.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "playback/panels/small_interface_helpers.h"
#include "tests/support/headless_imgui.h"
#include "ui/frame_ruler.h"
#include "ui/interface_helpers.h"
#include "ui/overlay_geometry.h"
#include "ui/panel_tab_bar_metrics.h"

namespace {

TEST(PanelTabBarMetricsTest, PaddingFillsTheBarUpToItsHeight) {
    // In every case the first number, the bar's height, is the text height plus twice the third,
    // the vertical padding: 13 + 2 x 6 = 25, 30 + 0 = 30 and 26 + 2 x 11 = 48. Text of 30 already
    // fills the bar, so its padding stops at 0. A scale of 0 counts as 1.
    EXPECT_EQ(PanelTabBarMetricsFor(13.0f, 1.0f), (PanelTabBarMetrics{25.0f, 6.0f, 6.0f, 2.0f, 6.0f}));
    EXPECT_EQ(PanelTabBarMetricsFor(30.0f, 1.0f), (PanelTabBarMetrics{30.0f, 6.0f, 0.0f, 2.0f, 6.0f}));
    EXPECT_EQ(PanelTabBarMetricsFor(13.0f, 0.0f), PanelTabBarMetricsFor(13.0f, 1.0f));
    EXPECT_EQ(PanelTabBarMetricsFor(26.0f, 2.0f), (PanelTabBarMetrics{48.0f, 12.0f, 11.0f, 4.0f, 12.0f}));
}

TEST(OverlayGeometryTest, StackBelowMovesPastEveryOverlapInTurn) {
    const std::vector<ScreenRect> obstacles = {
        {0, 30, 100, 50},  // met only after moving below the next one
        {0, 0, 100, 20},
        {200, 0, 300, 500},  // elsewhere
        {50, 0, 40, 900},    // absent
    };
    // The box spans 5 to 17 and hits the obstacle ending at 20, so it moves to 20 + 4 = 24. There
    // it spans 24 to 36 and hits the one ending at 50, which gives 54. That obstacle comes first
    // in the list, so a single pass in list order would miss it.
    EXPECT_FLOAT_EQ(StackBelowOverlaps(10, 90, 5, 12, obstacles, 4), 54.0f);
    EXPECT_FLOAT_EQ(StackBelowOverlaps(10, 90, 60, 12, obstacles, 4), 60.0f);
    // The gap of -100 acts as 0: the box goes to 20 and then to 50.
    EXPECT_FLOAT_EQ(StackBelowOverlaps(10, 90, 5, 12, obstacles, -100), 50.0f);  // no moving up
    // The second width adds itself and 6 more, 65 + 45 + 6 = 116; at 0 it adds nothing. A negative
    // scale counts as 1.
    EXPECT_FLOAT_EQ(ViewSwitchWidth(30.0f, 45.0f, 1.0f), 116.0f);
    EXPECT_FLOAT_EQ(ViewSwitchWidth(30.0f, 0.0f, 1.0f), 65.0f);
    EXPECT_FLOAT_EQ(ViewSwitchWidth(30.0f, 45.0f, -1.0f), 116.0f);
}

TEST(OverlayGeometryTest, StackAboveMovesPastEveryOverlapInTurn) {
    const std::vector<ScreenRect> obstacles = {
        {0, 50, 100, 70},  // met only after moving above the next one
        {0, 80, 100, 100},
        {200, 0, 300, 500},  // elsewhere
        {50, 0, 40, 900},    // absent
    };
    // Here the position is the box's bottom edge. The box from 83 to 95 hits the obstacle starting
    // at 80 and moves to 76; from 64 to 76 it hits the one starting at 50 and ends at 46.
    EXPECT_FLOAT_EQ(StackAboveOverlaps(10, 90, 95, 12, obstacles, 4), 46.0f);
    EXPECT_FLOAT_EQ(StackAboveOverlaps(10, 90, 45, 12, obstacles, 4), 45.0f);
    EXPECT_FLOAT_EQ(StackAboveOverlaps(10, 90, 95, 12, obstacles, -100), 50.0f);  // no moving down
}

TEST(OverlayGeometryTest, InfoLineLiftClearsTheOverlaysBelowTheirGap) {
    const std::vector<ScreenRect> overlays = {{0, 0, 400, 30}, {500, 0, 900, 60}};
    // This line ends at x 450, short of the second overlay at 500, so only the first one counts.
    EXPECT_FLOAT_EQ(InfoLineLift({300, 10, 450, 22}, overlays, 4), 24.0f);  // 30 + 4 - 10
    EXPECT_FLOAT_EQ(InfoLineLift({300, 10, 600, 22}, overlays, 4), 54.0f);  // both, the lower one wins
    EXPECT_FLOAT_EQ(InfoLineLift({420, 10, 480, 22}, overlays, 4), 0.0f);   // between them
    EXPECT_FLOAT_EQ(InfoLineLift({}, overlays, 4), 0.0f);                   // no line drawn
    EXPECT_FLOAT_EQ(InfoLineLift({300, 10, 450, 22}, {}, 4), 0.0f);
}

TEST(SmallHelpersTest, ZoomClampAndFlagTests) {
    // NaN needs a case of its own, because it compares false with both limits and has no nearest
    // one. The infinities are ordered and end at the limits.
    EXPECT_FLOAT_EQ(ClampZoomFactor(std::nanf("")), 1.0f);
    EXPECT_FLOAT_EQ(ClampZoomFactor(0.0f), 0.001f);
    EXPECT_FLOAT_EQ(ClampZoomFactor(INFINITY), 10000.0f);
    EXPECT_FLOAT_EQ(ClampZoomFactor(-INFINITY), 0.001f);
    EXPECT_FLOAT_EQ(ClampZoomFactor(3.5f), 3.5f);
}

TEST(SmallHelpersTest, DashesNestedKeysAndNoteMemory) {
    using Dashes = std::vector<DashSegment>;
    // Dashes and gaps are both 4 long, so the second dash starts at 8 and is cut at the line's
    // end, 10.
    EXPECT_EQ(DashSegments(0, 0, 10, 0, 4), (Dashes{{0, 0, 4, 0}, {8, 0, 10, 0}}));
    const Dashes slanted = DashSegments(0, 0, 3, 4, 4);  // length counts as 4: one dash to the end
    ASSERT_EQ(slanted.size(), 1u);
    EXPECT_EQ(slanted[0], (DashSegment{0, 0, 3, 4}));
    EXPECT_TRUE(DashSegments(5, 5, 5, 5, 4).empty());
    EXPECT_TRUE(DashSegments(0, 0, 10, 0, 0).empty());  // would never advance
    // A dash and its gap cover 2 million units, so 100 million units hold 50 dashes.
    EXPECT_EQ(DashSegments(0, 0, 1.0e8f, 0, 1.0e6f).size(), 50u);

    // Both levels of the map are looked up, and the flag must be on as well. A lookup with
    // operator[] would add the missing outer key 2, which the size check below rules out.
    std::map<int32_t, std::map<int32_t, int>> uploads{{1, {{5, 0}}}};
    EXPECT_TRUE(HasNestedKey(true, uploads, 1, 5));
    EXPECT_FALSE(HasNestedKey(false, uploads, 1, 5));
    EXPECT_FALSE(HasNestedKey(true, uploads, 1, 6));
    EXPECT_FALSE(HasNestedKey(true, uploads, 2, 5));
    EXPECT_EQ(uploads.size(), 1u);  // nothing inserted

    EXPECT_TRUE(EitherFlag(false, true));
    EXPECT_FALSE(EitherFlag(false, false));
}

// A headless interface frame: dashes end up as line segments in the draw list.
TEST(SmallHelpersTest, DashedLineDrawsOneSegmentPerDash) {
    const HeadlessImGui interface_context(ImVec2(200.0f, 100.0f));
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    int before = list->VtxBuffer.Size;
    // One plain line is drawn first to measure its vertices, as their number depends on how the
    // library draws lines. The dashes are then counted in that unit.
    list->AddLine(ImVec2(0, 50), ImVec2(4, 50), 0xFFFFFFFFu, 1.0f);
    const int one_line = list->VtxBuffer.Size - before;
    ASSERT_GT(one_line, 0);
    before = list->VtxBuffer.Size;
    DrawDashedLine(list, 4.0f, 0xFFFFFFFFu, 1.0f, ImVec2(0, 0), ImVec2(10, 0));
    EXPECT_EQ(list->VtxBuffer.Size - before, 2 * one_line);  // two dashes

    // The frame ruler reports every tick drawn, labels or not, and draws
    // nothing without a font.
    FrameRulerDraw ruler;
    ruler.strip_left = 0.0f;
    ruler.strip_width = 990.0f;
    ruler.first_frame = 1001;
    ruler.frame_count = 100;
    ruler.label_right_limit = 2000.0f;
    // The -1 shows that the list is replaced and not appended to.
    std::vector<int32_t> ticks{-1};
    const auto label = [](int32_t frame) { return std::to_string(frame); };
    DrawFrameRuler(list, ImGui::GetFont(), ruler, label, &ticks);
    // The ticks are offsets from the first frame: 9 stands for frame 1010 and 99 for 1100, so they
    // fall on round frame numbers and not on round offsets.
    EXPECT_EQ(ticks, (std::vector<int32_t>{9, 19, 29, 39, 49, 59, 69, 79, 89, 99}));
    // The list still holds the ten ticks of the call before, so an empty result shows that it is
    // cleared even when nothing is drawn.
    DrawFrameRuler(list, nullptr, ruler, label, &ticks);
    EXPECT_TRUE(ticks.empty());
    ImGui::EndFrame();
}

}  // namespace
