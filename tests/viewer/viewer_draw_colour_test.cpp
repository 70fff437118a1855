// The viewer program's colour pipeline, drawn into a float framebuffer: the
// built-in conversions, the grade stages, the CDL and the curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/ocio_gpu_program.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_program.h"
#include "viewer/viewer_program_text.h"

namespace {

using viewertest::Rgba;
using Rgb = std::array<float, 3>;

// A 2x2 picture: a warm colour, a cool colour, 18% grey, and an
// out-of-range pixel (above 1, in the toe, below 0).
const std::vector<Rgba> kPicture = {
    {0.8f, 0.3f, 0.02f, 1.0f}, {0.05f, 0.5f, 0.9f, 1.0f}, {0.18f, 0.18f, 0.18f, 1.0f}, {1.5f, 0.002f, -0.01f, 1.0f}};

// Close to 2e-3, relative above 1 (the log inputs reach large linear values).
void ExpectNear(const Rgba& got, const Rgb& want, const std::string& where) {
    for (int c = 0; c < 3; ++c) {
        // A wanted 0.18 allows 0.002 either way, a wanted 5611.27 about 11.2.
        const float tolerance = 2e-3f * std::max(1.0f, std::fabs(want[c]));
        EXPECT_NEAR(got[c], want[c], tolerance) << where << " channel " << c;
    }
    // The output is opaque whatever the input alpha: cases below feed alpha 0 and 0.25 and still
    // expect exactly 1.
    EXPECT_EQ(got[3], 1.0f) << where << " alpha";
}

// Draws small float pictures with the draw state a test has set up. GoogleTest builds a new
// fixture for each test, so changes to state_ last through the draws of one test and do not reach
// the next.
class ViewerColour : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        state_.program = viewertest::ViewerProgram();
        // A fatal failure here keeps the test body from running, so no test draws with program 0.
        ASSERT_NE(state_.program, 0u);
        // Linear in and out: the framebuffer holds the pipeline's own numbers.
        state_.grade_a.input_space = kInputLinearAcescg;
        state_.grade_a.display_space = kDisplayLinearAcescg;
    }
    // This also runs when SetUp has skipped the test; the list is then empty and no texture is
    // touched.
    void TearDown() override {
        for (uint32_t texture : pictures_) viewertest::DeletePicture(texture);
    }
    // Makes a new texture on each call and keeps its name for TearDown, so the pictures of a test
    // that draws in a loop stay alive until the test ends.
    uint32_t Picture(int width, int height, const std::vector<Rgba>& pixels) {
        pictures_.push_back(viewertest::MakeFloatPicture(width, height, pixels));
        return pictures_.back();
    }
    // The pixel count has to equal width * height; with the default size that is four. Results
    // come back in the order of the input, so pixel i of the output is compared with pixel i of
    // the picture.
    std::vector<Rgba> Draw(const std::vector<Rgba>& pixels, int width = 2, int height = 2) {
        return viewertest::DrawViewer(state_, switches_, Picture(width, height, pixels), width, height);
    }
    Rgba DrawOne(const Rgba& pixel) { return Draw({pixel}, 1, 1)[0]; }

    ViewerDrawState state_;
    ViewerViewSwitches switches_;
    std::vector<uint32_t> pictures_;
};

// One pair of space numbers with the colours expected for the four pixels of kPicture, in their
// order. The 0, 0 row returns the picture unchanged, so in the other rows, where one side stays 0,
// a mismatch points at the single conversion on the other side.
struct ConversionCase {
    int input_space;
    int display_space;
    std::array<Rgb, 4> expected;
};

// Expected values worked out in double precision from the conversions'
// definitions (transfer curves and matrices), independently of the shader.
const ConversionCase kConversions[] = {
    {0, 0, {{{0.8f, 0.3f, 0.02f}, {0.05f, 0.5f, 0.9f}, {0.18f, 0.18f, 0.18f}, {1.5f, 0.002f, -0.01f}}}},
    {1,
     0,
     {{{0.395144f, 0.109518f, 0.0218207f},
       {0.112392f, 0.207007f, 0.708423f},
       {0.0272118f, 0.0272118f, 0.0272118f},
       {1.55554f, 0.178222f, 0.0516472f}}}},
    {2,
     0,
     {{{1.0859f, 0.289633f, 0.0247975f},
       {-0.239118f, 0.494578f, 0.895343f},
       {0.18f, 0.18f, 0.18f},
       {2.17883f, -0.11148f, 0.00248479f}}}},
    {3,
     0,
     {{{0.531445f, 0.122954f, 0.022347f},
       {0.0606811f, 0.20459f, 0.733513f},
       {0.023024f, 0.023024f, 0.023024f},
       {2.09078f, 0.239291f, 0.0612482f}}}},
    {4,
     0,
     {{{0.504021f, 0.122583f, 0.00125f},
       {0.0887146f, 0.283058f, 0.82725f},
       {0.0456552f, 0.0456552f, 0.0456552f},
       {1.45693f, 0.0303418f, -0.000625f}}}},
    {5,
     0,
     {{{0.593282f, 0.331329f, 0.0667654f},
       {0.243057f, 0.473795f, 0.83864f},
       {0.18f, 0.18f, 0.18f},
       {0.919851f, 0.106988f, 0.0224438f}}}},
    {6,
     0,
     {{{8.26511f, 0.499742f, 0.0422919f},
       {-1.73104f, -4.44944f, 22.9478f},
       {0.0171236f, 0.0171236f, 0.0171235f},
       {5611.27f, 279.731f, 41.7399f}}}},
    {7,
     0,
     {{{60.2396f, -2.84474f, 0.30049f},
       {-9.97406f, -16.3461f, 161.152f},
       {0.044159f, 0.0441589f, 0.0441589f},
       {107707.0f, -5580.81f, 567.353f}}}},
    {0,
     1,
     {{{1.0f, 0.52491f, -0.450084f},
       {-3.88336f, 0.770109f, 0.987587f},
       {0.461356f, 0.461356f, 0.461356f},
       {1.0f, -2.4935f, -0.617553f}}}},
    {0,
     2,
     {{{1.0f, 0.549677f, 0.0f}, {0.0f, 0.782093f, 0.988234f}, {0.489437f, 0.489437f, 0.489437f}, {1.0f, 0.0f, 0.0f}}}},
    {0,
     3,
     {{{0.948019f, 0.589323f, 0.186853f},
       {0.0f, 0.792371f, 0.963965f},
       {0.51709f, 0.51709f, 0.51709f},
       {1.0f, 0.0f, 0.0f}}}},
    {0,
     4,
     {{{0.770209f, 0.549036f, 0.0963912f},
       {0.50014f, 0.709203f, 0.947961f},
       {0.409008f, 0.409008f, 0.409008f},
       {1.0f, 0.298351f, -0.0447041f}}}},
    {0,
     5,
     {{{0.940721f, 0.539934f, 0.116413f},
       {-0.219598f, 0.764895f, 0.958877f},
       {0.461356f, 0.461356f, 0.461356f},
       {1.0f, -1.53666f, -0.230789f}}}},
    {0,
     6,
     {{{0.835968f, 0.35691f, 0.0163482f},
       {1.0f, 0.649189f, 0.797714f},
       {0.266899f, 0.266899f, 0.266899f},
       {0.940198f, 0.75187f, 0.0366471f}}}},
    {0,
     7,
     {{{0.916682f, 0.466523f, -0.00849688f},
       {-2.38668f, 0.66634f, 0.847722f},
       {0.415064f, 0.415065f, 0.415065f},
       {1.0f, -1.43519f, -0.14826f}}}},
};

TEST_F(ViewerColour, EachBuiltInConversionGivesTheExpectedPixels) {
    for (const ConversionCase& c : kConversions) {
        // Both spaces are written for each row, so nothing carries over from the row before.
        state_.grade_a.input_space = c.input_space;
        state_.grade_a.display_space = c.display_space;
        const std::vector<Rgba> pixels = Draw(kPicture);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(pixels[i], c.expected[i],
                       "input " + std::to_string(c.input_space) + " display " + std::to_string(c.display_space) +
                           " pixel " + std::to_string(i));
        }
    }
}

TEST_F(ViewerColour, SrgbInAndOutRoundTrips) {
    state_.grade_a.input_space = kInputSrgb;
    state_.grade_a.display_space = kDisplaySrgb;
    const std::vector<Rgba> pixels = Draw(kPicture);
    // The fourth pixel is left out: its red of 1.5 cannot come back, since the encodings that turn
    // 0.18 into 0.461356 cap such a value at 1 in the table above.
    for (int i = 0; i < 3; ++i) {
        ExpectNear(pixels[i], {kPicture[i][0], kPicture[i][1], kPicture[i][2]}, "pixel " + std::to_string(i));
    }
}

// One change to a neutral grade and its effect on a single pixel. The input carries alpha because
// the alpha mask shows it as a colour; the expected value has none because ExpectNear wants an
// opaque result in each case.
struct GradeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(GradingParams&);
    Rgba in;
    Rgb expected;
};

// Gammas apply the power 1 / gamma to the magnitude and put the sign back: gamma 0.5 squares, so
// -0.25 becomes -0.0625. Exposure counts in stops: 2 multiplies by 4, so 0.1 becomes 0.4. Positive
// global lightness moves a channel that share of the way to 1: 0.2 + 0.5 * (1 - 0.2) = 0.6.
const GradeCase kGradeCases[] = {
    {"white balance and offset",
     [](GradingParams& g) {
         g.white_balance_temp = 1.0f;
         g.white_balance_tint = 1.0f;
         g.offset = {0.1f, 0.0f, 0.0f};
     },
     {0.5f, 0.5f, 0.5f, 1.0f},
     {0.75f, 0.35f, 0.35f}},
    {"RGB gain",
     [](GradingParams& g) {
         g.rgb = {2.0f, 0.5f, 1.0f};
     },
     {0.2f, 0.4f, 0.6f, 1.0f},
     {0.4f, 0.2f, 0.6f}},
    {"exposure", [](GradingParams& g) { g.exposure = 2.0f; }, {0.1f, 0.2f, -0.05f, 1.0f}, {0.4f, 0.8f, -0.2f}},
    {"levels keep the sign",
     [](GradingParams& g) { g.in_gamma = 0.5f; },
     {-0.25f, 0.5f, 1.0f, 1.0f},
     {-0.0625f, 0.25f, 1.0f}},
    {"levels with white on black",
     [](GradingParams& g) {
         // Equal black and white leave a range of zero, yet the result stays finite: the expected
         // numbers match a divisor of 0.0001, so 0.5001 gives 1, 0.5 gives 0 and 0.4999 gives -1.
         g.in_black = 0.5f;
         g.in_white = 0.5f;
     },
     {0.5001f, 0.5f, 0.4999f, 1.0f},
     {1.0f, 0.0f, -1.0f}},
    {"output levels",
     [](GradingParams& g) {
         // The result is spread between the two output levels: 0.1 + 0.5 * (0.6 - 0.1) = 0.35.
         g.out_black = 0.1f;
         g.out_white = 0.6f;
     },
     {0.0f, 0.5f, 1.0f, 1.0f},
     {0.1f, 0.35f, 0.6f}},
    {"brightness and contrast",
     [](GradingParams& g) {
         // Contrast pivots about 0.5 and brightness is added after it: (0.25 - 0.5) * 2 + 0.5 +
         // 0.1 = 0.1. Added before the contrast, it would give 0.2.
         g.contrast = 2.0f;
         g.brightness = 0.1f;
     },
     {0.25f, 0.5f, 0.75f, 1.0f},
     {0.1f, 0.6f, 1.1f}},
    {"hue turns red to green", [](GradingParams& g) { g.hue = 120.0f; }, {0.8f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.8f, 0.2f}},
    {"saturation 0 is grey of the largest channel",
     [](GradingParams& g) { g.saturation = 0.0f; },
     {0.8f, 0.2f, 0.4f, 1.0f},
     {0.8f, 0.8f, 0.8f}},
    {"gamma keeps the sign",
     [](GradingParams& g) { g.gamma = 0.5f; },
     {-0.5f, 0.5f, 0.25f, 1.0f},
     {-0.25f, 0.25f, 0.0625f}},
    {"a stage switched off",
     [](GradingParams& g) {
         // If the stage ran, this would multiply the pixel by 4; the bit below has to win over the
         // value.
         g.exposure = 2.0f;
         g.stages_off = kStageExposure;
     },
     {0.1f, 0.2f, 0.3f, 1.0f},
     {0.1f, 0.2f, 0.3f}},
    {"red channel", [](GradingParams& g) { g.mask = kMaskRed; }, {0.3f, 0.6f, 0.9f, 1.0f}, {0.3f, 0.3f, 0.3f}},
    {"alpha channel", [](GradingParams& g) { g.mask = kMaskAlpha; }, {0.3f, 0.6f, 0.9f, 0.25f}, {0.25f, 0.25f, 0.25f}},
    {"luma", [](GradingParams& g) { g.mask = kMaskLuminance; }, {1.0f, 0.0f, 0.0f, 1.0f}, {0.2126f, 0.2126f, 0.2126f}},
    {"hue ranges leave greys alone",
     [](GradingParams& g) { g.ranges.ranges[kHueRangeReds].hue = 90.0f; },
     {0.4f, 0.4f, 0.4f, 1.0f},
     {0.4f, 0.4f, 0.4f}},
    {"global lightness lifts toward white",
     [](GradingParams& g) { g.ranges.lightness = 0.5f; },
     {0.2f, 0.4f, 0.6f, 1.0f},
     {0.6f, 0.7f, 0.8f}},
    {"the reds range darkens a red by its saturation",
     [](GradingParams& g) { g.ranges.ranges[kHueRangeReds].lightness = -0.5f; },
     {0.8f, 0.2f, 0.2f, 1.0f},
     {0.502512f, 0.125628f, 0.125628f}},
};

TEST_F(ViewerColour, GradeStagesRunInOrderWithTheirNumbers) {
    for (const GradeCase& c : kGradeCases) {
        // Each case starts from the same neutral grade. Without the copy put back at the end of
        // the loop, one case's exposure or mask would still act on the next. A failed comparison
        // does not leave the loop early, so the grade is restored then too.
        const GradingParams linear = state_.grade_a;
        c.change(state_.grade_a);
        ExpectNear(DrawOne(c.in), c.expected, c.name);
        state_.grade_a = linear;
    }
}

TEST_F(ViewerColour, InputAndDisplayStagesCanBeSwitchedOff) {
    state_.grade_a.input_space = kInputSrgb;
    state_.grade_a.display_space = kDisplaySrgb;
    state_.grade_a.stages_off = kStageInputSpace;
    // Read as linear ACEScg already: only the display encoding runs.
    ExpectNear(DrawOne({0.18f, 0.18f, 0.18f, 1.0f}), {0.461356f, 0.461356f, 0.461356f}, "input off");
    // The stage bits combine. With neither conversion running, 2.0 and -1.0 have to come through
    // with no clipping.
    state_.grade_a.stages_off = kStageInputSpace | kStageDisplayLut;
    ExpectNear(DrawOne({0.18f, 2.0f, -1.0f, 1.0f}), {0.18f, 2.0f, -1.0f}, "both off");
}

TEST_F(ViewerColour, BadPixelsShowBlack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    state_.grade_a.display_space = kDisplaySrgb;
    // NaN, +inf and -inf each sit in a different channel, beside good values of 0.5: one bad
    // channel has to blacken the whole pixel. The last pixel is ordinary black for comparison.
    const std::vector<Rgba> pixels =
        Draw({{nan, 0.5f, 0.5f, 0.0f}, {0.5f, inf, 0.5f, 1.0f}, {0.5f, 0.5f, -inf, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}});
    for (int i = 0; i < 4; ++i) ExpectNear(pixels[i], {0.0f, 0.0f, 0.0f}, "pixel " + std::to_string(i));
}

TEST_F(ViewerColour, CdlRunsInAcescctAfterTheGrade) {
    // The values below count only while this switch is on.
    state_.cdl_a_on = true;
    state_.cdl_a.slope = {2.0, 1.0, 1.0};
    state_.cdl_a.offset = {0.0, 0.1, 0.0};
    state_.cdl_a.power = {1.0, 1.0, 2.0};
    state_.grade_a.exposure = 1.0f;  // 0.09 becomes 0.18 before the CDL
    const Rgba out = DrawOne({0.09f, 0.09f, 0.09f, 1.0f});
    // 0.18 is 0.413588 in ACEScct: slope 2 gives 0.827177, offset 0.1 gives
    // 0.513588, power 2 gives 0.171055; back to linear.
    ExpectNear(out, {27.3248f, 0.606285f, 0.00946547f}, "slope, offset, power");

    // Default values again, so that saturation is the only CDL change. The exposure of one stop
    // still applies, which makes the pixel 0.09, 0.18, 0.09 before the CDL.
    state_.cdl_a = CdlValues{};
    // Each channel becomes the luma of the ACEScct codes, not of the linear values: 0.35651 +
    // 0.7152 * (0.413588 - 0.35651) = 0.39733, which is 0.147754 in linear.
    state_.cdl_a.saturation = 0.0;
    ExpectNear(DrawOne({0.045f, 0.09f, 0.045f, 1.0f}), {0.147754f, 0.147754f, 0.147754f}, "saturation about the luma");

    // The saturation of 0 stays in place, so the colour coming back shows that the switch decides
    // and not the values.
    state_.cdl_a_on = false;
    ExpectNear(DrawOne({0.045f, 0.09f, 0.045f, 1.0f}), {0.09f, 0.18f, 0.09f}, "switched off");
}

TEST_F(ViewerColour, TheProgramWithoutTheCdlIgnoresTheCdl) {
    state_.program = CompileViewerProgramWithoutCdl(kViewerVertexGlsl, AssembleViewerFragmentText(), nullptr, false);
    ASSERT_NE(state_.program, 0u);
    // The CDL is switched on with a slope that would show, while the exposure below proves that
    // the rest of the grade still runs: 0.1 doubles to 0.2 and nothing more.
    state_.cdl_a_on = true;
    state_.cdl_a.slope = {2.0, 2.0, 2.0};
    state_.grade_a.exposure = 1.0f;
    ExpectNear(DrawOne({0.1f, 0.2f, 0.3f, 1.0f}), {0.2f, 0.4f, 0.6f}, "graded, no CDL");
}

TEST_F(ViewerColour, ViewLutFollowsTheDisplayUnlessTheOcioVariantDraws) {
    // A constant 2x2x2 LUT: any colour it is applied to becomes (0.1, 0.2, 0.3).
    const GlFunctions& gl = Gl();
    uint32_t lut = 0;
    gl.glGenTextures(1, &lut);
    // The bind acts on the active unit, so the LUT's own unit is chosen first.
    gl.glActiveTexture(GL_TEXTURE0 + kTextureUnitViewLut);
    gl.glBindTexture(GL_TEXTURE_3D, lut);
    // Eight entries of three floats, 24 in all. Since they are equal, the result does not depend
    // on where in the cube a colour lands.
    const std::vector<float> entries = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f,
                                        0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
    gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, 2, 2, 2, 0, GL_RGB, GL_FLOAT, entries.data());
    // The default minifying filter reads mipmaps, and only level 0 is uploaded; without this line
    // the texture would be incomplete.
    gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Unit 0 is made active again so that a later bind which does not choose a unit leaves the
    // LUT's unit alone.
    gl.glActiveTexture(GL_TEXTURE0);

    const Rgba pixel{0.6f, 0.5f, 0.4f, 1.0f};
    state_.view_lut_on = true;
    state_.view_lut_texture = lut;
    ExpectNear(DrawOne(pixel), {0.1f, 0.2f, 0.3f}, "view LUT on");
    // The LUT belongs to the display stage: switching that stage off drops it even though
    // view_lut_on is still true.
    state_.grade_a.stages_off = kStageDisplayLut;
    ExpectNear(DrawOne(pixel), {0.6f, 0.5f, 0.4f}, "display stage off");
    state_.grade_a.stages_off = 0;
    state_.view_lut_on = false;
    ExpectNear(DrawOne(pixel), {0.6f, 0.5f, 0.4f}, "view LUT off");
    state_.view_lut_on = true;
    // Texture 0 means that no LUT is loaded, and the picture has to be drawn as if the switch were
    // off.
    state_.view_lut_texture = 0;
    ExpectNear(DrawOne(pixel), {0.6f, 0.5f, 0.4f}, "switch on, no LUT loaded");
    state_.view_lut_texture = lut;

    // The OpenColorIO variant carries its own view: the .cube LUT stays out.
    state_.view_lut_on = true;
    state_.ocio_program = std::make_shared<OcioGpuProgram>();
    // The variant borrows the program used so far, with the same LUT switched on and loaded. The
    // unchanged pixel therefore comes from the choice to draw through the variant, not from a
    // different shader.
    state_.ocio_program->program = state_.program;
    // Set by hand, since no OpenColorIO shader is built in this test.
    state_.ocio_program->linked = true;
    state_.ocio_program->luts.push_back({4, GL_TEXTURE_3D, lut});
    ExpectNear(DrawOne(pixel), {0.6f, 0.5f, 0.4f}, "OpenColorIO variant");
    state_.ocio_program.reset();
    gl.glDeleteTextures(1, &lut);
}

TEST_F(ViewerColour, CurvesShapeTheAcescctAxis) {
    // Master curve straight from (0, 0) to (1, 0.5): every ACEScct code is halved.
    state_.grade_a.curves.channels[kCurveMaster].points[1] = {1.0f, 0.5f};
    // The pixel covers mid grey, white and black. Black ends below zero because its ACEScct code
    // is 0.0729055 and not 0, so half of that code lies under the one for black.
    const Rgba out = DrawOne({0.18f, 1.0f, 0.0f, 1.0f});
    // 0.18 -> 0.413588 -> 0.206794 -> 0.0146093; 1 -> 0.554795 -> 0.277397 -> 0.0344345;
    // 0 -> 0.0729055 -> 0.0364528 -> -0.00345844.
    ExpectNear(out, {0.0146093f, 0.0344345f, -0.00345844f}, "master halves the code");

    // The halving curve is still set, so only the stage bit can bring the input back unchanged.
    state_.grade_a.stages_off = kStageCurves;
    ExpectNear(DrawOne({0.18f, 1.0f, 0.0f, 1.0f}), {0.18f, 1.0f, 0.0f}, "curves stage off");
}

}  // namespace
