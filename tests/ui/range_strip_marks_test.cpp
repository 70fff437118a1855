// The range strip's marks: a one-frame difference run keeps a visible width
// at the strip's end, runs past the clip are cut to it, and a paint-over
// mark under the pointer names its frame and the keys that jump to it.
#include "ui/timeline/range_strip_marks.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

// Each result packs a rectangle as left, top, right, bottom, so z is the right edge. The list must
// hold nothing but plain filled rectangles from its first vertex on: any other shape shifts the
// groups of four.
std::vector<ImVec4> FilledRects(const ImDrawList* list) {
    std::vector<ImVec4> rects;
    // A filled rectangle is four vertices; its first and third are opposite corners.
    for (int i = 0; i + 3 < list->VtxBuffer.Size; i += 4) {
        const ImVec2 a = list->VtxBuffer[i].pos, c = list->VtxBuffer[i + 2].pos;
        rects.push_back({a.x, a.y, c.x, c.y});
    }
    return rects;
}

TEST(RangeStripMarks, DifferenceRunsKeepALeastWidthInsideTheStrip) {
    testsupport::HeadlessFrames frames;
    std::vector<ImVec4> rects;
    int32_t drawn = 0;
    // The strip runs from x = 100 to 1100 over 10000 frames, so a frame is 0.1 px wide: frame 9999
    // alone would span 1099.9 to 1100, too thin to see.
    const StripMarksPlace place{100.0f, 1000.0f, 10.0f, 30.0f, 10000, 2.0f};
    frames.Step(ImVec2(0, 0), false, [&] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        // The window's list may already hold vertices of its own, so only those added after this
        // count belong to the marks.
        const int before = list->VtxBuffer.Size;
        drawn = DrawAbDifferenceMarks(list, {{9999, 9999}, {-5, 0}, {5000, 20000}}, place);
        // The vertices are cut from a copy, since the real list is still to be rendered and its
        // indices count from its first vertex.
        ImDrawList copy = *list;
        copy.VtxBuffer.erase(copy.VtxBuffer.begin(), copy.VtxBuffer.begin() + before);
        rects = FilledRects(&copy);
    });
    ASSERT_EQ(drawn, 3);
    // Stops here on a wrong count, as the lines below index three rectangles.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_FLOAT_EQ(rects[0].z, 1100.0f) << "the last frame's run ends at the strip's end";
    EXPECT_FLOAT_EQ(rects[0].x, 1098.0f) << "and reaches back to its least width, round(s)";
    EXPECT_FLOAT_EQ(rects[0].y, 24.0f) << "round(3 s) high at the foot";
    EXPECT_FLOAT_EQ(rects[1].x, 100.0f) << "a run before the clip starts at its first frame";
    EXPECT_FLOAT_EQ(rects[2].z, 1100.0f) << "a run past the clip stops at its end";
    frames.Step(ImVec2(0, 0), false, [&] { drawn = DrawAbDifferenceMarks(ImGui::GetWindowDrawList(), {}, place); });
    EXPECT_EQ(drawn, 0);
}

TEST(RangeStripMarks, APaintOverMarkUnderThePointerNamesItsFrame) {
    EXPECT_EQ(PaintOverMarkTooltip(12, "Ctrl+Left / Ctrl+Right"),
              "Paint-over Frame: 12\nShortcut: Ctrl+Left / Ctrl+Right to navigate notes & brackets");
    testsupport::HeadlessFrames frames;
    // 480 px over 48 frames gives 10 px a frame: frame 3 stands at x = 30 and frame 12 at 120,
    // while 60 lies past the end.
    const StripMarksPlace place{0.0f, 480.0f, 10.0f, 30.0f, 48, 1.0f};
    PaintOverMarks marks;
    frames.Step(ImVec2(122.0f, 20.0f), false, [&] {
        marks = DrawPaintOverMarks(ImGui::GetWindowDrawList(), {3, 12, 60}, place, "keys", false);
    });
    EXPECT_EQ(marks.xs, (std::vector<float>{30.0f, 120.0f})) << "a frame past the clip is not marked";
    EXPECT_TRUE(marks.tooltip_shown) << "2 px from frame 12's mark";
    // The pointer still rests by frame 12's mark, so the last argument alone holds the tooltip
    // back.
    frames.Step(ImVec2(122.0f, 20.0f), false,
                [&] { marks = DrawPaintOverMarks(ImGui::GetWindowDrawList(), {12}, place, "keys", true); });
    EXPECT_FALSE(marks.tooltip_shown) << "a handle's tooltip comes first";
    // The same x with y = 40, under the strip's foot at 30: being near a mark sideways is not
    // enough.
    frames.Step(ImVec2(122.0f, 40.0f), false,
                [&] { marks = DrawPaintOverMarks(ImGui::GetWindowDrawList(), {12}, place, "keys", false); });
    EXPECT_FALSE(marks.tooltip_shown) << "the pointer is below the strip";
}

}  // namespace
