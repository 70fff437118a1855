// The OpenColorIO variant of the viewer program: composed from the viewer's
// text and a view's stages, with its LUTs on their own units. Drawn, it gives
// the colours of OpenColorIO's CPU twin of the same view, and blacks pixels
// that are not numbers as the CPU road does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_display_stages.h"
#include "colour/thumbnail_colour.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/gl_test_context.h"
#include "viewer/ocio_viewer_program.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_program.h"

namespace {

using viewertest::Rgba;

TEST(OcioViewerProgramText, EachAnchorMustBeThereExactlyOnce) {
    const std::string lines =
        "return ToLinearACEScg(c, InputSpaceA);\nreturn ToLinearACEScg(c, InputSpaceB);\n"
        "return FromLinearACEScg(c, DisplaySpaceA);\n"
        "return FromLinearACEScg(c, DisplaySpaceB);\n";
    const std::string first_caller = "vec3 TrackToLinear(vec3 c, int track)\n{}\n";
    // Only the output of A gets a stage. The other three stay empty, and the composed text must
    // give them the built-in conversion, as the checks on OcioInA and OcioOutB show.
    OcioStageText stages[4];
    stages[kOcioOutA] = {"vec4 OcioStageOutA(vec4 c) { return c; }", "OcioStageOutA"};
    std::string error;
    const std::string text = ComposeOcioShader(lines + first_caller, stages, error);
    EXPECT_EQ(error, "");
    EXPECT_NE(text.find("vec3 OcioInA(vec3 c, int s) { return ToLinearACEScg(c, s); }"), std::string::npos) << text;
    EXPECT_NE(text.find("vec3 OcioOutA(vec3 c) { return OcioStageOutA(vec4(c, 1.0)).rgb; }"), std::string::npos);
    EXPECT_NE(text.find("vec3 OcioOutB(vec3 c) { return FromLinearACEScg(c, DisplaySpaceB); }"), std::string::npos);
    EXPECT_NE(text.find("return OcioOutA(c);"), std::string::npos);
    // GLSL needs a function declared before its use, so the stage text must stand ahead of the
    // first function that calls it.
    EXPECT_LT(text.find("OcioStageOutA(vec4 c)"), text.find("vec3 TrackToLinear("));

    // The search is on plain text: a copy inside a shader comment counts too, so the anchor is
    // found twice and the result is empty with the reason in the error.
    EXPECT_EQ(ComposeOcioShader(lines + "// " + first_caller + first_caller, stages, error), "");
    EXPECT_EQ(error, "the viewport shader does not have \"vec3 TrackToLinear(vec3 c, int track)\" exactly once");
    // Here the four return lines are absent. Zero finds are refused with the same wording as two,
    // and the message names the first anchor that failed.
    EXPECT_EQ(ComposeOcioShader(first_caller, stages, error), "");
    EXPECT_EQ(error, "the viewport shader does not have \"return ToLinearACEScg(c, InputSpaceA);\" exactly once");
}

TEST(OcioViewerProgramText, LutsTakeUnitsFromFourWhileTheCardHasThem) {
    std::string error;
    const std::vector<std::string> twelve = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    const auto bindings = CheckOcioLutSamplers(twelve, 16, error);
    // Units 0 to 3 are left alone, so a card with 16 units has 12 for LUTs, numbered 4 to 15; a
    // thirteenth would need unit 16.
    ASSERT_EQ(bindings.size(), 12u) << error;
    EXPECT_EQ(bindings.front().unit, 4);
    EXPECT_EQ(bindings.back().unit, 15);
    std::vector<std::string> thirteen = twelve;
    thirteen.push_back("m");
    EXPECT_TRUE(CheckOcioLutSamplers(thirteen, 16, error).empty());
    EXPECT_EQ(error, "the view needs 13 LUTs, this graphics card binds 12");
    // A sampler uniform holds one unit, so two LUTs under one name could not both be reached; the
    // whole set is refused.
    EXPECT_TRUE(CheckOcioLutSamplers({"a", "a"}, 16, error).empty());
    EXPECT_EQ(error, "two LUTs share the sampler a");
    EXPECT_TRUE(CheckOcioLutSamplers({""}, 16, error).empty());
    EXPECT_EQ(error, "a LUT without a sampler name");
}

// The LUT config's "plate" view as the viewer's OpenColorIO program in `state`.
void InstallPlateView(ViewerDrawState& state, const std::string& folder, OcioViewState& view) {
    // The ASSERTs in this helper leave only the helper itself, so its callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(colourtest::WriteLutConfig(folder)), 1);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    view = BuildOcioDisplayStages(loaded.handle, colourtest::LutConfigView("plate"));
    ASSERT_TRUE(view.ok) << view.error;

    state.program = viewertest::ViewerProgram();
    ASSERT_NE(state.program, 0u);
    std::string error;
    const std::string text = ComposeOcioShader(ViewerShaderSources().fragment, view.stages, error);
    ASSERT_FALSE(text.empty()) << error;
    std::vector<std::string> samplers;
    // The names are gathered in the order of the view's LUTs, so that binding i belongs to LUT i
    // when both lists go into the program.
    for (const OcioLutData& lut : view.luts) samplers.push_back(lut.sampler);
    const auto bindings = CheckOcioLutSamplers(samplers, CardTextureUnits(), error);
    ASSERT_EQ(bindings.size(), view.luts.size()) << error;
    std::string log;
    // The lines reported while the program is built are collected, so that a failure to become
    // ready shows them in the test's message.
    state.ocio_program = MakeOcioGpuProgram(ViewerShaderSources().vertex, text, view.luts, bindings,
                                            [&](const std::string& line) { log += line; });
    ASSERT_TRUE(state.ocio_program->IsReady()) << log;
}

TEST(OcioViewerProgram, DrawsTheViewAsItsCpuTwinDoes) {
    SKIP_WITHOUT_GL();
    testsupport::TempDir dir;
    ViewerDrawState state;
    OcioViewState view;
    ASSERT_NO_FATAL_FAILURE(InstallPlateView(state, dir.Path(), view));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Two ordinary colours, then one pixel with a NaN and one with negative infinity, each in a
    // single channel, to see that the whole pixel is affected.
    const std::vector<Rgba> pixels = {
        {0.25f, 0.5f, 0.75f, 1.0f}, {0.9f, 0.1f, 0.02f, 1.0f}, {nan, 0.5f, 0.5f, 1.0f}, {0.5f, -inf, 0.5f, 1.0f}};
    const uint32_t picture = viewertest::MakeFloatPicture(2, 2, pixels);
    const std::vector<Rgba> drawn = viewertest::DrawViewer(state, ViewerViewSwitches{}, picture, 2, 2);
    viewertest::DeletePicture(picture);

    std::vector<float> cpu;
    for (const Rgba& p : pixels) cpu.insert(cpu.end(), p.begin(), p.end());
    // The CPU side takes the same samples as a flat run of four floats per pixel and returns four
    // bytes per pixel, 16 for this picture.
    const std::vector<uint8_t> expected = ApplyThumbnailColour(cpu, 2, 2, {view.twin_a});
    ASSERT_EQ(expected.size(), 16u);
    // The loop stops before the fourth pixel, on which the two sides differ by design. Channel c
    // of pixel i is byte i * 4 + c, so pixel 2 starts at byte 8; alpha is not compared.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(UnitFloatToByte(drawn[i][c]), expected[i * 4 + c], 2) << "pixel " << i << " channel " << c;
    // An infinite sample: thumbnails make the pixel white by their own rule,
    // the viewer shows it black as it shows a NaN.
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(expected[3 * 4 + c], 255) << "channel " << c;
        EXPECT_EQ(UnitFloatToByte(drawn[3][c]), 0) << "channel " << c;
    }
    // Not a black picture: the 1D LUTs were sampled.
    EXPECT_GT(UnitFloatToByte(drawn[0][2]), 100);
}

// The view's program is drawn by lean variants too, its LUTs on the same
// units: each gives the full program's pixels, alone, in a wipe against a
// graded B and in a difference.
TEST(OcioViewerProgram, ItsLeanVariantsDrawWhatTheFullOneDraws) {
    SKIP_WITHOUT_GL();
    testsupport::TempDir dir;
    ViewerDrawState state;
    OcioViewState view;
    ASSERT_NO_FATAL_FAILURE(InstallPlateView(state, dir.Path(), view));
    // The samples are all finite, because a NaN in the results would fail the comparison of the
    // two draws even if both gave it.
    const uint32_t picture = viewertest::MakeFloatPicture(
        2, 2,
        {{0.25f, 0.5f, 0.75f, 1.0f}, {0.9f, 0.1f, 0.02f, 1.0f}, {0.05f, 0.7f, 0.2f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}});
    // Picture B travels in the state, whereas A is handed to the draw call, which binds it to unit
    // 0.
    state.texture_b = viewertest::MakeFloatPicture(
        2, 2, {{0.6f, 0.3f, 0.1f, 1.0f}, {0.2f, 0.2f, 0.9f, 1.0f}, {0.4f, 0.8f, 0.4f, 1.0f}, {0.0f, 0.1f, 0.0f, 1.0f}});
    // Exposure, a lowered master curve and B's own saturation and input space give the variants
    // real grading to carry; with neutral settings a stage wrongly left out would go unnoticed.
    state.grade_a.exposure = 0.5f;
    state.grade_a.curves.channels[kCurveMaster].points[1] = {1.0f, 0.5f};
    state.grade_b.saturation = 0.4f;
    state.grade_b.input_space = kInputArriLogC3;
    // Pixel centres in a 2x2 picture lie at 0.25 and 0.75, so none of them falls on the split
    // itself.
    state.wipe_position = 0.5f;
    struct Case {
        const char* name;
        int compare;
        bool difference;
    };
    for (const Case& c : {Case{"alone", 0, false}, Case{"wipe", 1, false}, Case{"difference", 1, true}}) {
        // The wipe and the difference share compare mode 1 and are told apart only by the two
        // switches set below.
        state.ab_compare = c.compare;
        ViewerViewSwitches switches;
        switches.wipe_difference = c.difference;
        switches.true_difference = c.difference;
        const std::vector<Rgba> lean = viewertest::DrawViewer(state, switches, picture, 2, 2);
        // Proves that a variant was really used; otherwise the full program would be compared with
        // itself. It must be asked before the next draw, which uses the full program on purpose.
        EXPECT_NE(LastViewerProgramUsed(), state.ocio_program->program) << c.name;
        const std::vector<Rgba> full =
            viewertest::DrawViewerWith(state.ocio_program->program, state, switches, picture, 2, 2);
        ASSERT_EQ(lean.size(), full.size());
        // The tolerance of one millionth allows only float rounding, far less than one byte step
        // of 1 / 255, about 0.004.
        for (std::size_t i = 0; i < lean.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(lean[i][ch], full[i][ch], 1e-6f) << c.name << " pixel " << i << " channel " << ch;
        // Two black pictures would agree as well, so the blue of the first pixel must be clearly
        // above zero.
        EXPECT_GT(UnitFloatToByte(lean[0][2]), 20) << c.name << ": not a black picture";
    }
    viewertest::DeletePicture(picture);
    viewertest::DeletePicture(state.texture_b);
}

}  // namespace
