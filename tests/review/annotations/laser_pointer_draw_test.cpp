/*
 * Checks how the laser pointer is sized, labelled and drawn. The size and label tests call plain
 * functions with numbers, while the trail test needs a headless ImGui frame, because the draw list
 * it measures belongs to the window being drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include <imgui.h>

#include "review/annotations/laser_pointer_draw.h"
#include "tests/ui/headless_frame.h"

namespace {

// Sizes are meant for a picture 1080 high and grow with it: 4 x 2160 / 1080 = 8. A size of 0 still
// comes out at 0.25, so the pointer doesn't vanish.
TEST(LaserPointer, SizeFollowsThePictureHeight) {
    EXPECT_FLOAT_EQ(LaserPointerSize(4.0f, 2160.0f), 8.0f);
    EXPECT_FLOAT_EQ(LaserPointerSize(0.0f, 2160.0f), 0.25f);
    EXPECT_FLOAT_EQ(LaserPointerSize(4.0f, 0.0f), 4.0f) << "no height counts as 1080";
}

// The name sits right of the dot, moves to its left near the clip's right
// edge, and never leaves the clip.
TEST(LaserPointer, TheNameLabelKeepsInsideTheClip) {
    const float clip[4] = {0.0f, 0.0f, 400.0f, 300.0f};
    // The label starts after the radius and a gap of 4: 100 + 10 + 4 = 114. Its width is the
    // text's 40 plus 6 of padding.
    const LaserLabelBox right = PlaceLaserLabel(100.0f, 150.0f, 10.0f, 40.0f, 14.0f, 1.0f, clip);
    EXPECT_FLOAT_EQ(right.x, 114.0f);
    EXPECT_FLOAT_EQ(right.w, 46.0f);
    EXPECT_FLOAT_EQ(right.y, 150.0f - 10.0f);
    // On the right the label would run from 394 to 440, past the clip's edge at 400, so it goes to
    // the left of the dot.
    const LaserLabelBox left = PlaceLaserLabel(380.0f, 150.0f, 10.0f, 40.0f, 14.0f, 1.0f, clip);
    EXPECT_FLOAT_EQ(left.x, 380.0f - 10.0f - 4.0f - 46.0f);
    const LaserLabelBox corner = PlaceLaserLabel(5.0f, 2.0f, 10.0f, 40.0f, 14.0f, 2.0f, clip);
    EXPECT_GE(corner.y, 0.0f);
    EXPECT_FLOAT_EQ(corner.x, 5.0f + 10.0f + 8.0f);
    // A dark pointer's name is lifted halfway to white; a light one stays.
    EXPECT_EQ(LaserLabelColour(0x40000080u), 0xFF8080C0u);
    // The label's alpha becomes full whatever the pointer's own alpha is, here 0x80.
    EXPECT_EQ(LaserLabelColour(0x8000FFFFu), 0xFF00FFFFu);
}

TEST(LaserPointer, ALongRemoteTrailNeverWrapsTheSixteenBitIndices) {
    testsupport::HeadlessFrames frames(ImVec2(1920.0f, 1080.0f));
    std::deque<LaserSample> trail;
    const double now = 10.0;
    // 2100 samples zigzagging across the picture within the last 0.3 seconds.
    for (int i = 0; i < 2100; ++i)
        trail.push_back({(i % 2 == 0) ? 0.05f : 0.95f, 0.1f + 0.8f * i / 2100.0f, now - 0.29 + 0.28 * i / 2100.0});
    std::size_t vertices = 0;
    bool drawn = false;
    frames.Step(ImVec2(0.0f, 0.0f), false, [&] {
        LaserBinding binding;
        binding.draw_list = ImGui::GetWindowDrawList();
        binding.mapping = {0.0f, 0.0f, 1920.0f, 1080.0f, false, false};
        binding.pointer_size = 4.0f;
        // The window's draw list may already hold vertices, so only the growth counts as the
        // trail's.
        const std::size_t before = binding.draw_list->VtxBuffer.Size;
        // Drawing removes outdated samples from the deque it is given, so it works on a copy.
        std::deque<LaserSample> copy = trail;
        DrawLaserTrail(binding, copy, 0xff0000ffu, now);
        vertices = binding.draw_list->VtxBuffer.Size - before;
        // The next vertex index must still fit in 16 bits; past 65535 the triangles would point at
        // the wrong vertices.
        drawn = binding.draw_list->_VtxCurrentIdx < (1u << 16);
    });
    EXPECT_GT(vertices, 0u);
    EXPECT_LE(vertices, 6u * 2u * kMostLaserRibbonPoints);
    EXPECT_TRUE(drawn);

    std::deque<LaserSample> old = {{0.1f, 0.1f, now - 1.0}, {0.2f, 0.2f, now - 0.5}, {0.3f, 0.3f, now - 0.1}};
    frames.Step(ImVec2(0.0f, 0.0f), false, [&] {
        LaserBinding binding;
        binding.draw_list = ImGui::GetWindowDrawList();
        binding.mapping = {0.0f, 0.0f, 100.0f, 100.0f, false, false};
        DrawLaserTrail(binding, old, 0xff0000ffu, now);
    });
    EXPECT_EQ(old.size(), 1u) << "samples older than 0.3 s are dropped";
}

}  // namespace
