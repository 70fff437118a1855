// The colour-stop strip: n - 1 segments sharing their edges, each blending
// from one stop to the next left to right.
#include "ui/toolkit/gradient_bar.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tests/ui/headless_frame.h"

// Four stops must give three segments of four vertices each, 12 in all. Fewer than two stops leave
// no segment, so those calls must add no vertices.
TEST(GradientBar, SegmentsShareEdgesAndBlendLeftToRight) {
    testsupport::HeadlessFrames frames;
    const std::vector<uint32_t> stops = {IM_COL32(255, 0, 0, 255), IM_COL32(0, 255, 0, 255), IM_COL32(0, 0, 255, 255),
                                         IM_COL32(255, 255, 255, 255)};
    struct Drawn {
        int before = 0, after = 0;
        std::vector<ImDrawVert> vertices;
    };
    // Runs one frame and copies out what the call appended. The window's list may already hold
    // vertices, so the range starts at the size taken just before the call, and it is copied
    // because imgui reuses the buffer on the next frame.
    const auto draw = [&](const std::vector<uint32_t>& colours) {
        Drawn drawn;
        frames.Step(ImVec2(-100.0f, -100.0f), false, [&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            drawn.before = list->VtxBuffer.Size;
            DrawGradientBar(list, ImVec2(10.0f, 20.0f), ImVec2(110.3f, 30.0f), colours);
            drawn.after = list->VtxBuffer.Size;
            drawn.vertices.assign(list->VtxBuffer.Data + drawn.before, list->VtxBuffer.Data + drawn.after);
        });
        return drawn;
    };
    const Drawn bar = draw(stops);
    ASSERT_EQ(bar.vertices.size(), 12u) << "three segments of four corners";
    for (int s = 0; s < 3; ++s) {
        const ImDrawVert* v =
            &bar.vertices[static_cast<size_t>(s) * 4];  // upper left, upper right, lower right, lower left
        EXPECT_EQ(v[0].col, stops[s]);
        EXPECT_EQ(v[3].col, stops[s]);
        EXPECT_EQ(v[1].col, stops[s + 1]);
        EXPECT_EQ(v[2].col, stops[s + 1]);
        EXPECT_FLOAT_EQ(v[0].pos.y, 20.0f);
        EXPECT_FLOAT_EQ(v[2].pos.y, 30.0f);
        // Compared exactly, not within a tolerance: the width of 100.3 does not divide evenly by
        // three, and edges that differed by a rounding step could leave a seam.
        if (s > 0) EXPECT_EQ(v[0].pos.x, bar.vertices[static_cast<size_t>(s - 1) * 4 + 1].pos.x) << "a shared edge";
    }
    EXPECT_FLOAT_EQ(bar.vertices[0].pos.x, 10.0f);
    // Index 9 is 2 * 4 + 1, the upper right corner of the last segment.
    EXPECT_FLOAT_EQ(bar.vertices[9].pos.x, 110.3f);
    EXPECT_TRUE(draw({stops[0]}).vertices.empty()) << "one stop draws nothing";
    EXPECT_TRUE(draw({}).vertices.empty());
}
