// The viewer program and the processor's grade are twins: the same pixels
// through both give the same colours, bad pixels and bad numbers included.
// And the .cube LUT reaches the program after the display conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "colour/grade_cpu.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw.h"

namespace {

using viewertest::Rgba;

// Bad pixel values: the viewer and the processor have to treat them alike.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Picture values of every kind the grade meets: ordinary colours, grey, a
// toe and a highlight, negatives, and the bad pixels the viewer blacks.
const std::vector<Rgba> kPixels = {
    {0.8f, 0.3f, 0.02f, 1.0f}, {0.05f, 0.5f, 0.9f, 0.5f}, {0.18f, 0.18f, 0.18f, 1.0f}, {1.5f, 0.002f, -0.01f, 1.0f},
    {kNaN, 0.4f, 0.4f, 1.0f},  {0.3f, kInf, 0.2f, 1.0f},  {0.3f, 0.2f, -kInf, 1.0f},   {0.6f, 0.55f, 0.1f, 1.0f},
};

// The first point of each curve keeps its default, and count tells how many points are in use. The
// master darkens 0.3 to 0.25 and lifts 0.7 to 0.8. Blue has a curve of its own as well, so both
// kinds are tried together.
GradeCurves SCurve() {
    GradeCurves curves;
    GradeCurve& master = curves.channels[kCurveMaster];
    master.count = 4;
    master.points[1] = {0.3f, 0.25f};
    master.points[2] = {0.7f, 0.8f};
    master.points[3] = {1.0f, 1.0f};
    GradeCurve& blue = curves.channels[kCurveBlue];
    blue.count = 3;
    blue.points[1] = {0.5f, 0.4f};
    blue.points[2] = {1.0f, 1.0f};
    return curves;
}

// change gets A's grade and the state that contains it: the first is a shortcut into the second.
// The lambdas capture nothing, which lets them be stored as plain function pointers.
struct TwinCase {
    const char* name;
    void (*change)(GradingParams&, ViewerDrawState&);
};

const TwinCase kCases[] = {
    {"sRGB in and out", [](GradingParams&, ViewerDrawState&) {}},
    {"every stage at once",
     [](GradingParams& g, ViewerDrawState&) {
         g.white_balance_temp = 0.2f;
         g.white_balance_tint = -0.1f;
         g.offset = {0.01f, 0.0f, -0.02f};
         g.rgb = {1.1f, 0.9f, 1.0f};
         g.exposure = 0.5f;
         g.in_black = 0.02f;
         g.in_white = 0.9f;
         g.in_gamma = 1.3f;
         g.out_black = 0.01f;
         g.out_white = 0.95f;
         g.brightness = 0.03f;
         g.contrast = 1.2f;
         g.hue = 15.0f;
         g.saturation = 1.3f;
         g.gamma = 1.1f;
     }},
    {"curves", [](GradingParams& g, ViewerDrawState&) { g.curves = SCurve(); }},
    {"hue ranges",
     [](GradingParams& g, ViewerDrawState&) {
         g.ranges.ranges[kHueRangeReds] = {25.0f, 1.4f, -0.2f};
         g.ranges.ranges[kHueRangeBlues] = {-30.0f, 0.6f, 0.3f};
         g.ranges.lightness = 0.1f;
     }},
    {"log input to Rec. 2020",
     [](GradingParams& g, ViewerDrawState&) {
         g.input_space = kInputArriLogC3;
         g.display_space = kDisplayRec2020;
     }},
    {"ProPhoto to ACES 1.0",
     [](GradingParams& g, ViewerDrawState&) {
         g.input_space = kInputProPhotoRgb;
         g.display_space = kDisplayAces1Sdr;
     }},
    {"Adobe RGB to ACES 2.0",
     [](GradingParams& g, ViewerDrawState&) {
         g.input_space = kInputAdobeRgb;
         g.display_space = kDisplayAces2Sdr;
     }},
    {"CDL",
     [](GradingParams&, ViewerDrawState& s) {
         s.cdl_a_on = true;
         s.cdl_a.slope = {1.2, 0.9, 1.05};
         s.cdl_a.offset = {0.02, -0.01, 0.0};
         s.cdl_a.power = {1.1, 0.9, 1.0};
         s.cdl_a.saturation = 0.8;
     }},
    // Past the float range in ACEScct: both roads give 0 for what overflows.
    {"CDL at its accepted extremes",
     [](GradingParams&, ViewerDrawState& s) {
         // For a code x of 0 or more, red is (100x + 100) to the power 100, at least 1e200, where
         // a float ends near 3.4e38.
         s.cdl_a_on = true;
         s.cdl_a.slope = {100.0, 1.0, 100.0};
         s.cdl_a.offset = {100.0, 0.0, -100.0};
         s.cdl_a.power = {100.0, 1.0, 1.0};
         s.cdl_a.saturation = 100.0;
     }},
    {"gamma and midtones of 0",
     [](GradingParams& g, ViewerDrawState&) {
         // Neither number makes a usable exponent, yet the test below requires a finite result
         // that agrees on both roads.
         g.gamma = 0.0f;
         g.in_gamma = -1.0f;
     }},
    {"exposure of 200 stops", [](GradingParams& g, ViewerDrawState&) { g.exposure = 200.0f; }},
    {"luma view", [](GradingParams& g, ViewerDrawState&) { g.mask = kMaskLuminance; }},
};

class ViewerGradeTwin : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        state_.program = viewertest::ViewerProgram();
        ASSERT_NE(state_.program, 0u);
    }
    // Lays the pixels out as a single row, so result i belongs to input i. The colours are already
    // read back when the picture is deleted.
    std::vector<Rgba> Draw(const std::vector<Rgba>& pixels) {
        const uint32_t picture = viewertest::MakeFloatPicture(static_cast<int>(pixels.size()), 1, pixels);
        std::vector<Rgba> out = viewertest::DrawViewer(state_, switches_, picture, static_cast<int>(pixels.size()), 1);
        viewertest::DeletePicture(picture);
        return out;
    }
    ViewerDrawState state_;
    ViewerViewSwitches switches_;
};

TEST_F(ViewerGradeTwin, TheSamePixelsComeOutTheSameOnBothRoads) {
    for (const TwinCase& c : kCases) {
        // The reset stops one case's changes from reaching the next. It clears the program too, so
        // that is set again before the draw.
        state_ = ViewerDrawState{};
        state_.program = viewertest::ViewerProgram();
        c.change(state_.grade_a, state_);
        const std::vector<Rgba> shown = Draw(kPixels);
        // A null pointer tells the processor's road that no CDL applies, to match cdl_a_on being
        // false.
        const CdlValues* cdl = state_.cdl_a_on ? &state_.cdl_a : nullptr;
        for (size_t i = 0; i < kPixels.size(); ++i) {
            const Rgba& in = kPixels[i];
            // Runs the stages from first to last. The channel view is a separate step after the
            // grade on this road, while the program does both in one draw.
            const GradeRgb graded = ApplyColorGradingToPixel({in[0], in[1], in[2]}, state_.grade_a, kFirstGradeStage,
                                                             kLastGradeStage, nullptr, cdl);
            const auto expected = ApplyChannelView({graded[0], graded[1], graded[2], in[3]}, state_.grade_a.mask);
            for (int k = 0; k < 3; ++k) {
                // Checked before the comparison because an infinite expected value would make the
                // tolerance below infinite too, and a finite shown value would then pass.
                ASSERT_TRUE(std::isfinite(expected[k])) << c.name << " pixel " << i;
                EXPECT_NEAR(shown[i][k], expected[k], 2e-3f * std::max(1.0f, std::fabs(expected[k])))
                    << c.name << " pixel " << i << " channel " << k;
            }
        }
    }
}

// A .cube file read from disk becomes the viewer's LUT; a refused one keeps it.
TEST_F(ViewerGradeTwin, ACubeFileBecomesTheLutAfterTheDisplayAndARefusalKeepsIt) {
    testsupport::TempDir dir;
    {
        // The inner scope closes the file, so that its text is on disk before it is loaded.
        std::ofstream cube(dir / "invert.cube");
        // The title contains "LUT_3D_SIZE 2" on purpose for the reader to pass over: the size that
        // counts is the 3 on the next line.
        cube << "TITLE \"invert LUT_3D_SIZE 2\"\nLUT_3D_SIZE 3\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n";
        // A .cube file lists red fastest, so red is the innermost loop. The steps give 1, 0.5 and
        // 0, a straight inversion that interpolation keeps exact between the entries.
        for (int b = 0; b < 3; ++b)
            for (int g = 0; g < 3; ++g)
                for (int r = 0; r < 3; ++r)
                    cube << 1.0 - r / 2.0 << ' ' << 1.0 - g / 2.0 << ' ' << 1.0 - b / 2.0 << '\n';
        // Size 2 needs 2 x 2 x 2 = 8 entries and this file has two. The unnamed stream is closed
        // at the end of the statement.
        std::ofstream(dir / "short.cube") << "LUT_3D_SIZE 2\n0 0 0\n1 1 1\n";
    }
    // An empty text means that the LUT was loaded; a refusal returns its reason.
    ASSERT_EQ(LoadViewerCubeLut(dir / "invert.cube"), "");
    ViewerDrawState& main = MainViewerDrawState();
    // Remembered to show that the refused file leaves the same texture in place.
    const uint32_t texture = main.view_lut_texture;
    EXPECT_TRUE(main.view_lut_on);
    EXPECT_EQ(MainViewerCubeLut().name, "invert.cube");

    EXPECT_EQ(LoadViewerCubeLut(dir / "short.cube"),
              "LUT not loaded: short.cube: it holds 2 of the 8 entries LUT_3D_SIZE 2 asks for");
    EXPECT_EQ(main.view_lut_texture, texture);
    EXPECT_EQ(MainViewerCubeLut().name, "invert.cube");

    state_.view_lut_on = true;
    state_.view_lut_texture = texture;
    const std::vector<Rgba> shown = Draw({{0.2f, 0.5f, 0.7f, 1.0f}});
    // The LUT inverts what the display conversion gives, so the expected colour is 1 minus the
    // processor's display value. A LUT applied before the conversion would give other numbers.
    const GradeRgb display = ApplyColorGradingToPixel({0.2f, 0.5f, 0.7f}, state_.grade_a);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[0][k], 1.0f - display[k], 2e-3f) << k;

    state_.grade_a.stages_off = kStageDisplayLut;  // no display conversion, no LUT
    EXPECT_NEAR(Draw({{0.2f, 0.5f, 0.7f, 1.0f}})[0][0], ApplyColorGradingToPixel({0.2f, 0.5f, 0.7f}, state_.grade_a)[0],
                2e-3f);
    // The main state outlives this test, so it is reset once its texture is deleted and doesn't
    // keep a dead name.
    Gl().glDeleteTextures(1, &main.view_lut_texture);
    main = ViewerDrawState{};
}

// A LUT over a wider domain than 0..1 is sampled over that domain on screen
// as on the CPU road (whose reading OpenColorIO's reader judges).
TEST_F(ViewerGradeTwin, ALutsDomainPlacesThePictureOnItsLatticeOnBothRoads) {
    testsupport::TempDir dir;
    {
        std::ofstream cube(dir / "log.cube");
        // Each channel has its own range. A red of 0.9 lies (0.9 + 0.25) / 2.25 = 0.511 along,
        // lattice position 1.02 of 0 to 2. Read over 0..1 it would be at 1.8.
        cube << "LUT_3D_SIZE 3\nDOMAIN_MIN -0.25 0 0.1\nDOMAIN_MAX 2 4 0.9\n";
        // Red's entries are 0, 0.25 and 1, which is not a straight line, so a picture placed in
        // the wrong cell also meets a different slope.
        for (int b = 0; b < 3; ++b)
            for (int g = 0; g < 3; ++g)
                for (int r = 0; r < 3; ++r) cube << r * r / 4.0 << ' ' << 0.2 + g / 3.0 << ' ' << 1.0 - b / 2.5 << '\n';
    }
    ASSERT_EQ(LoadViewerCubeLut(dir / "log.cube"), "");
    ViewerDrawState& main = MainViewerDrawState();
    state_.view_lut_on = true;
    state_.view_lut_texture = main.view_lut_texture;
    // The second pixel's blue of 0.02 is under the domain's start of 0.1, so the lattice's edge is
    // tried on both roads.
    const std::vector<Rgba> pixels = {{0.2f, 0.5f, 0.7f, 1.0f}, {0.9f, 0.05f, 0.02f, 1.0f}};
    const std::vector<Rgba> shown = Draw(pixels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const GradeRgb display = ApplyColorGradingToPixel({pixels[i][0], pixels[i][1], pixels[i][2]}, state_.grade_a);
        // ApplyCubeLut works in place on four floats per pixel, so an alpha is added, and the last
        // argument asks for one pixel.
        float expected[4] = {display[0], display[1], display[2], 1.0f};
        ApplyCubeLut(*MainViewerCubeLut().table, expected, 1);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[i][k], expected[k], 2e-3f) << "pixel " << i << " channel " << k;
    }
    // The texture name is read from the main state, so the delete comes before the reset. The
    // loaded table is cleared as well, as it is kept apart from the draw state.
    Gl().glDeleteTextures(1, &main.view_lut_texture);
    main = ViewerDrawState{};
    MainViewerCubeLut() = ViewerCubeLut{};
}

}  // namespace
