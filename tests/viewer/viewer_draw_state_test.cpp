#include "viewer/viewer_draw_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/console_store.h"
#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/ocio_gpu_program.h"
#include "viewer/viewer_draw.h"

namespace {

TEST(ViewerDrawStateAsShown, IsTheStateItselfUnlessBeforeIsShown) {
    ViewerDrawState state;
    state.grade_a.exposure = 2.0f;
    // Addresses are compared, not values: with nothing to hide, no copy may be made.
    EXPECT_EQ(&state.AsShown(false), &state);
}

TEST(ViewerDrawStateAsShown, BeforeDropsTheGradeButKeepsHowThePictureIsReadAndShown) {
    ViewerDrawState state;
    state.grade_a.exposure = 2.0f;
    state.grade_a.mask = kMaskRed;
    state.grade_a.input_space = kInputArriLogC3;
    state.grade_a.display_space = kDisplayRec709;
    // Of these three bits the exposure one must go with the grade. The input space and display LUT
    // bits must stay, as they decide how the picture is read and shown.
    state.grade_a.stages_off = kStageInputSpace | kStageExposure | kStageDisplayLut;
    state.grade_a.curves.channels[kCurveMaster].points[1] = {1.0f, 0.5f};
    state.grade_a.ranges.lightness = 0.5f;
    state.grade_b.gamma = 2.2f;
    state.grade_b.mask = kMaskLuminance;
    state.cdl_a_on = true;
    state.cdl_a.saturation = 0.5;
    state.ocio_program = std::make_shared<OcioGpuProgram>();
    state.view_lut_on = true;
    state.ab_compare = 1;
    state.wipe_position = 0.3f;
    state.flip_horizontal = true;
    state.rotation = 3;

    const ViewerDrawState& before = state.AsShown(true);
    ASSERT_NE(&before, &state);
    // The whole struct is compared, so a grade field not set here, such as the curves or the
    // lightness, has to be back at its default.
    GradingParams want_a;
    want_a.mask = kMaskRed;
    want_a.input_space = kInputArriLogC3;
    want_a.display_space = kDisplayRec709;
    want_a.stages_off = kStageInputSpace | kStageDisplayLut;
    EXPECT_EQ(before.grade_a, want_a);
    GradingParams want_b;
    want_b.mask = kMaskLuminance;
    EXPECT_EQ(before.grade_b, want_b);
    // The CDL, the view and the compare stay.
    EXPECT_TRUE(before.cdl_a_on);
    EXPECT_EQ(before.cdl_a, state.cdl_a);
    EXPECT_EQ(before.ocio_program, state.ocio_program);
    EXPECT_TRUE(before.view_lut_on);
    EXPECT_EQ(before.ab_compare, 1);
    EXPECT_EQ(before.wipe_position, 0.3f);
    EXPECT_TRUE(before.flip_horizontal);
    EXPECT_EQ(before.rotation, 3);
    // The state itself is untouched.
    EXPECT_EQ(state.grade_a.exposure, 2.0f);
}

TEST(ViewerDrawNumbers, DifferenceGainIsOneToSixteen) {
    // Tries both limits and values beyond them: 0 and below become 1, 40 becomes 16, and what lies
    // between passes unchanged.
    const std::pair<int32_t, int32_t> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {7, 7}, {16, 16}, {40, 16}};
    for (const auto& [gain, sent] : cases) EXPECT_EQ(DifferenceGainSent(gain), sent) << gain;
}

TEST(ViewerDrawNumbers, ProjectionMapsTheDisplayRectangleToClipSpace) {
    // The rectangle is x, y, width, height. Across, the scale is 2/200 = 0.01 and the shift -1.1,
    // so 10 goes to -1 and 210 to 1. Down, the scale is -0.02 and the shift 1.4, so 20 goes to 1
    // and 120 to -1.
    const std::array<float, 16> m = ViewerProjection({10.0f, 20.0f, 200.0f, 100.0f});
    // The matrix is stored by columns, as GL takes it, so the shifts are read from elements 12 and
    // 13.
    auto apply = [&m](float x, float y) {
        return std::array<float, 2>{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
    };
    const std::array<float, 2> top_left = apply(10.0f, 20.0f);
    const std::array<float, 2> bottom_right = apply(210.0f, 120.0f);
    EXPECT_NEAR(top_left[0], -1.0f, 1e-6f);
    EXPECT_NEAR(top_left[1], 1.0f, 1e-6f);
    EXPECT_NEAR(bottom_right[0], 1.0f, 1e-6f);
    EXPECT_NEAR(bottom_right[1], -1.0f, 1e-6f);
    EXPECT_EQ(m[10], -1.0f);
    EXPECT_EQ(m[15], 1.0f);
    // The off-screen form: 2/w, -2/h, -1, 1.
    const std::array<float, 16> target = ViewerProjection({0.0f, 0.0f, 64.0f, 32.0f});
    // Sizes that are powers of two divide exactly in a float, which is why plain equality holds
    // here.
    EXPECT_EQ(target[0], 2.0f / 64.0f);
    EXPECT_EQ(target[5], -2.0f / 32.0f);
    EXPECT_EQ(target[12], -1.0f);
    EXPECT_EQ(target[13], 1.0f);
}

TEST(ViewerDrawGl, WithoutAProgramNothingIsSet) {
    SKIP_WITHOUT_GL();
    ViewerDrawState state;  // program 0: the driver refused both variants
    EXPECT_EQ(RenderViewerPicture(state, {0, 0, 4, 4}, ViewerViewSwitches{}), 0u);
    EXPECT_EQ(LastViewerProgramUsed(), 0u);
    // An OpenColorIO variant that is not linked yet is passed over.
    state.ocio_program = std::make_shared<OcioGpuProgram>();
    // A program number other than 0 is not enough: nothing here marks it as linked, so the draw
    // must still return 0.
    state.ocio_program->program = 12345;
    EXPECT_EQ(RenderViewerPicture(state, {0, 0, 4, 4}, ViewerViewSwitches{}), 0u);
}

TEST(ViewerDrawGl, LogsTheAttributeSlotsOnceAtTheFirstDraw) {
    SKIP_WITHOUT_GL();
    // Empties the store, so the count below covers just the lines written from here on.
    ConsoleStore().TakeWaiting();
    ViewerDrawState state;
    state.program = viewertest::ViewerProgram();
    ASSERT_NE(state.program, 0u);
    const uint32_t picture = viewertest::MakeFloatPicture(1, 1, {{0.5f, 0.5f, 0.5f, 1.0f}});
    viewertest::DrawViewer(state, ViewerViewSwitches{}, picture, 1, 1);
    viewertest::DrawViewer(state, ViewerViewSwitches{}, picture, 1, 1);
    viewertest::DeletePicture(picture);
    int attribute_lines = 0;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
        // rfind with a start of 0 can match at the very beginning alone, which makes it a "starts
        // with" test.
        if (line.text.rfind("[Shader] viewer program attribs ", 0) != 0) continue;
        ++attribute_lines;
        // The text after "ImGui's pos=" is left unchecked.
        EXPECT_EQ(line.text.rfind("[Shader] viewer program attribs pos=0 uv=1 col=2; ImGui's pos=", 0), 0u)
            << line.text;
    }
    EXPECT_LE(attribute_lines, 1);  // once per process: an earlier test may have drawn first
}

TEST(ViewerDrawGl, StandInTexturesAreMadeOnceWithoutDisturbingTheBoundPicture) {
    SKIP_WITHOUT_GL();
    const GlFunctions& gl = Gl();
    const uint32_t picture = viewertest::MakeFloatPicture(1, 1, {{0.5f, 0.5f, 0.5f, 1.0f}});
    // The picture is bound first: making a texture means binding it, and the maker has to put the
    // earlier binding back.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, picture);
    const uint32_t black = BlackTexture();
    const uint32_t lut = EmptyViewLut();
    EXPECT_NE(black, 0u);
    EXPECT_NE(lut, 0u);
    // A second call must give the same names, not new textures.
    EXPECT_EQ(BlackTexture(), black);
    EXPECT_EQ(EmptyViewLut(), lut);
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), picture);
    viewertest::DeletePicture(picture);
}

}  // namespace
