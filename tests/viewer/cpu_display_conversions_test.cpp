// The CPU forms of the viewer's built-in conversions give the viewer's own
// pixels, for every input and display space, so screenshots and thumbnails
// look as the viewer shows them.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/display_conversions_cpu.h"
#include "colour/thumbnail_colour.h"
#include "tests/viewer/gl_test_context.h"
#include "viewer/viewer_draw.h"

namespace {

using viewertest::Rgba;

TEST(CpuDisplayConversions, AgreeWithTheViewerForEverySpace) {
    SKIP_WITHOUT_GL();
    // Besides ordinary colours and a mid grey, the last pixel holds 1.5 and -0.01, so a clamp or a
    // sign handled differently on one side shows up.
    const std::vector<Rgba> pixels = {
        {0.8f, 0.3f, 0.02f, 1.0f}, {0.05f, 0.5f, 0.9f, 1.0f}, {0.18f, 0.18f, 0.18f, 1.0f}, {1.5f, 0.002f, -0.01f, 1.0f}};
    const uint32_t picture = viewertest::MakeFloatPicture(2, 2, pixels);
    ViewerDrawState state;
    state.program = viewertest::ViewerProgram();
    ASSERT_NE(state.program, 0u);
    for (int input = 0; input < 8; ++input) {
        for (int display = 0; display < 8; ++display) {
            state.grade_a.input_space = input;
            state.grade_a.display_space = display;
            const std::vector<Rgba> drawn = viewertest::DrawViewer(state, ViewerViewSwitches{}, picture, 2, 2);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const RgbF cpu = FromLinearAcescgCpu(ToLinearAcescgCpu({pixels[i][0], pixels[i][1], pixels[i][2]}, input), display);
                for (int c = 0; c < 3; ++c) {
                    // The allowance is 0.002 up to a magnitude of 1 and grows with the value above
                    // it: a channel of 8.0 may differ by 0.016.
                    const float tolerance = 2e-3f * std::max(1.0f, std::fabs(cpu[c]));
                    EXPECT_NEAR(drawn[i][c], cpu[c], tolerance) << "input " << input << " display " << display
                                                                << " pixel " << i << " channel " << c;
                }
            }
        }
    }
    viewertest::DeletePicture(picture);
}

TEST(CpuDisplayConversions, CurvesAndEncodingsAtTheirEdges) {
    EXPECT_NEAR(LogC3ToLinearCpu(0.391007f), 0.18f, 1e-4f);
    EXPECT_NEAR(LogC4ToLinearCpu(0.0f), -0.018057f, 1e-5f);
    const RgbF white = FromLinearAcescgCpu({1.0f, 1.0f, 1.0f}, 1);
    for (float c : white) EXPECT_NEAR(c, 1.0f, 1e-4f);
    // Display space 1 keeps the sign of a negative input but caps 4.0 at 1.0, while space 2 turns
    // the same negative input into exactly 0.
    for (float c : FromLinearAcescgCpu({-0.1f, -0.1f, -0.1f}, 1)) EXPECT_LT(c, 0.0f);
    for (float c : FromLinearAcescgCpu({4.0f, 4.0f, 4.0f}, 1)) EXPECT_NEAR(c, 1.0f, 1e-5f);
    for (float c : FromLinearAcescgCpu({-0.1f, -0.1f, -0.1f}, 2)) EXPECT_EQ(c, 0.0f);
    // Space 9 lies outside the 0 to 7 that the viewer test walks through; such a number returns
    // the colour untouched, negative and large values included, hence the exact comparison.
    EXPECT_EQ(FromLinearAcescgCpu({0.3f, -2.0f, 9.0f}, 9), (RgbF{0.3f, -2.0f, 9.0f}));
}

TEST(CpuDisplayConversions, TheScreenshotRoadSkipsSwitchedOffStages) {
    ThumbnailColour colour{nullptr, 5, 1, 0};
    const std::vector<uint8_t> shown = ApplyThumbnailColour({0.18f, 0.18f, 0.18f, 1.0f}, 1, 1, colour);
    EXPECT_NEAR(shown[0], std::lround(FromLinearAcescgCpu(ToLinearAcescgCpu({0.18f, 0.18f, 0.18f}, 5), 1)[0] * 255), 1);
    // With bits 0 and 9 set neither conversion changes the sample, which is only scaled to a byte:
    // 0.18 * 255 = 45.9, rounded to 46.
    colour.stages_off = (1 << 0) | (1 << 9);
    EXPECT_EQ(ApplyThumbnailColour({0.18f, 0.18f, 0.18f, 1.0f}, 1, 1, colour)[0], 46);
}

}  // namespace
