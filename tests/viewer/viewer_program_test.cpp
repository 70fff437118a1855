/*
 * Checks how the viewer's shader program gets from text to a drawable program: the assembled text
 * is compiled with the CDL stage, again without it when the driver refuses, and given up when both
 * fail. Lean variants of the full program are then made per set of facts, either at first use or
 * ahead of time. The build's results, the waiting console lines and the table of GL functions are
 * shared by the whole process, so the fixtures empty the console before a test, and the one that
 * swaps a GL function puts it back and builds again. The tests on text alone need no GL context.
 */
#include "viewer/viewer_program.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "colour/grade_shader_text.h"
#include "foundation/console_store.h"
#include "model/grading_params.h"
#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program_text.h"

namespace {

// Goes on after the end of each match, so overlapping ones count once: "aa" is found twice in
// "aaaa". The part must hold at least one character, since the search advances by its length.
size_t CountOf(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Taking the lines also removes them from the store, so a second call gives just what was logged
// since. Several callers use it for that alone and drop the result.
std::vector<std::string> TakeLogLines() {
    std::vector<std::string> lines;
    for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) lines.push_back(line.text);
    return lines;
}

TEST(ViewerProgramText, HoldsEachReplaceableStageLineAndMainExactlyOnce) {
    const std::string fragment = AssembleViewerFragmentText();
    // These are the places where a stage can be swapped by searching the text. A line that is
    // missing or there twice would leave such a replacement without one clear target.
    for (std::string_view line :
         {"return ToLinearACEScg(c, InputSpaceA);", "return ToLinearACEScg(c, InputSpaceB);",
          "return FromLinearACEScg(c, DisplaySpaceA);", "return FromLinearACEScg(c, DisplaySpaceB);",
          "vec3 TrackToLinear(vec3 c, int track)", "void main()"}) {
        EXPECT_EQ(CountOf(fragment, line), 1u) << line;
    }
    // Both stages and the shared constants went in; no marker is left behind.
    EXPECT_EQ(CountOf(fragment, kCurvesMarker), 0u);
    EXPECT_EQ(CountOf(fragment, kHueRangeMarker), 0u);
    EXPECT_EQ(CountOf(fragment, kGradeConstantsMarker), 0u);
    // The counts of 0 above mean little alone, as a marker spelt differently would also be absent.
    // One of each in the template shows that assembling really replaced them.
    EXPECT_EQ(CountOf(std::string(kViewerFragmentTemplate), kCurvesMarker), 1u);
    EXPECT_EQ(CountOf(std::string(kViewerFragmentTemplate), kHueRangeMarker), 1u);
    EXPECT_EQ(CountOf(std::string(kViewerFragmentTemplate), kGradeConstantsMarker), 1u);
    EXPECT_NE(fragment.find("vec3 ApplyCurves("), std::string::npos);
    EXPECT_NE(fragment.find("vec3 ApplyHueRanges("), std::string::npos);
}

TEST(ViewerProgramText, WithoutMarkerCurvesLeaveTheTextAlone) {
    EXPECT_EQ(ShaderWithCurves("#version 130\nvoid main() {}\n"), "#version 130\nvoid main() {}\n");
}

TEST(ViewerShaderError, NamesTheStageTheVariantTheCardAndTheLog) {
    EXPECT_EQ(LogViewerShaderError("Program linking failed", true, "llvmpipe", "Mesa", "0:1(1): error"),
              "[Shader Error] Program linking failed (viewer, with the CDL) on llvmpipe (Mesa):\n0:1(1): error");
    // Empty names and an empty log are replaced by words, so the message never ends in a bare
    // colon or shows empty brackets.
    EXPECT_EQ(LogViewerShaderError("Vertex shader compilation failed", false, "", "", ""),
              "[Shader Error] Vertex shader compilation failed (viewer, without the CDL) on unknown GPU "
              "(unknown vendor):\n(the driver gave no log)");
}

// Two ways of logging meet here: functions that take a sink write to log_, while those without one
// write to the console store, which TakeLogLines reads.
class ViewerProgramGl : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        // Drops what earlier tests left waiting; without it the checks for an empty console could
        // fail on lines from another test.
        TakeLogLines();
    }
    std::vector<std::string> log_;
    // The sink holds a pointer to the fixture, so it must not be called after the test has ended.
    LogSink Logger() {
        return [this](const std::string& line) { log_.push_back(line); };
    }
};

TEST_F(ViewerProgramGl, CompilesAndLinksOnThisDriverWithTheCdl) {
    const uint32_t program = CompileViewerProgram();
    // The message is evaluated just when the assertion fails, so on success the lines stay in the
    // store for the check at the end.
    ASSERT_NE(program, 0u) << ::testing::PrintToString(TakeLogLines());
    EXPECT_TRUE(ViewerCdlAvailable());
    EXPECT_EQ(ViewerShaderSources().vertex, std::string(kViewerVertexGlsl));
    EXPECT_EQ(ViewerShaderSources().fragment, AssembleViewerFragmentText());
    const GlFunctions& gl = Gl();
    // The three attributes need fixed places, because vertex data set up for one program must fit
    // another. The lean variant is held to the same place for UV further down.
    EXPECT_EQ(gl.glGetAttribLocation(program, "Position"), 0);
    EXPECT_EQ(gl.glGetAttribLocation(program, "UV"), 1);
    EXPECT_EQ(gl.glGetAttribLocation(program, "Color"), 2);
    EXPECT_NE(gl.glGetUniformLocation(program, "CdlOnA"), -1);
    EXPECT_TRUE(TakeLogLines().empty());
}

TEST_F(ViewerProgramGl, ALeanVariantIsMadeOncePerSetOfFactsOnScreen) {
    const uint32_t full = CompileViewerProgram();
    ASSERT_NE(full, 0u) << ::testing::PrintToString(TakeLogLines());
    // The last of the five values tells whether the track uses its CDL: setting it is what brings
    // the CdlSlopeA uniform into with_cdl below.
    const TrackProgramFacts srgb{kInputSrgb, kDisplaySrgb, false, false, false};
    const ViewerProgramFacts plain{srgb};
    const uint32_t lean = ViewerProgramToDraw(full, plain);
    ASSERT_NE(lean, 0u);
    EXPECT_NE(lean, full);
    EXPECT_EQ(ViewerProgramToDraw(full, plain), lean) << "made once, then kept";
    // B's facts differ in every value here and the difference is on, yet the same program comes
    // back. Facts that cannot show are levelled out before the lookup, or each change of a hidden
    // track would compile another program.
    EXPECT_EQ(ViewerProgramToDraw(full, {srgb, false, {kInputArriLogC3, kDisplayRec709, true, true, true}, true}), lean)
        << "without a compare, B's facts and the difference do not count";
    const uint32_t other = ViewerProgramToDraw(full, {{kInputArriLogC3, kDisplayRec709, false, false, false}});
    const uint32_t with_cdl = ViewerProgramToDraw(full, {{kInputSrgb, kDisplaySrgb, false, false, true}});
    const uint32_t wipe = ViewerProgramToDraw(full, {srgb, true, srgb, false});
    const uint32_t difference = ViewerProgramToDraw(full, {srgb, true, srgb, true});
    const uint32_t b_cdl =
        ViewerProgramToDraw(full, {srgb, true, {kInputSrgb, kDisplaySrgb, false, false, true}, false});
    // Compares each program with the full and the lean one, not with the others in the list. Two
    // of those pairs, wipe with difference and wipe with b_cdl, are checked further down.
    for (uint32_t made : {other, with_cdl, wipe, difference, b_cdl}) {
        EXPECT_NE(made, 0u);
        EXPECT_NE(made, full);
        EXPECT_NE(made, lean);
    }
    // hue_saturation and view_lut are on unless told otherwise, so the variants so far carry both
    // stages, and switching one off must give a different program.
    TrackProgramFacts plain_hue = srgb;
    plain_hue.hue_saturation = false;
    ViewerProgramFacts without_lut = plain;
    without_lut.view_lut = false;
    EXPECT_NE(ViewerProgramToDraw(full, {plain_hue}), lean);
    EXPECT_NE(ViewerProgramToDraw(full, without_lut), lean);
    EXPECT_NE(wipe, difference);
    EXPECT_NE(wipe, b_cdl);
    const GlFunctions& gl = Gl();
    // GL gives -1 for a uniform that the linked program does not use. That makes the location a
    // test of whether a stage was really left out, and the checks that expect a location guard
    // against a misspelt name passing as one.
    EXPECT_EQ(gl.glGetUniformLocation(lean, "ExposureB"), -1) << "B's grade is compiled out";
    EXPECT_EQ(gl.glGetUniformLocation(lean, "TextureB"), -1);
    EXPECT_EQ(gl.glGetUniformLocation(lean, "InputSpaceA"), -1) << "A's spaces are fixed in the text";
    EXPECT_EQ(gl.glGetUniformLocation(lean, "CdlSlopeA"), -1) << "A's unused CDL is compiled out";
    EXPECT_NE(gl.glGetUniformLocation(with_cdl, "CdlSlopeA"), -1);
    EXPECT_NE(gl.glGetUniformLocation(lean, "ExposureA"), -1);
    EXPECT_EQ(gl.glGetUniformLocation(ViewerProgramToDraw(full, without_lut), "LUT3D"), -1) << "the unused view LUT";
    EXPECT_NE(gl.glGetUniformLocation(lean, "LUT3D"), -1);
    // Levels and gamma are on by default too. Leaving them out is meant for values that change
    // nothing, so the lean program from above still has both uniforms.
    TrackProgramFacts unchanged = srgb;
    unchanged.levels = false;
    unchanged.gamma = false;
    const uint32_t without_levels = ViewerProgramToDraw(full, {unchanged});
    EXPECT_EQ(gl.glGetUniformLocation(without_levels, "InGammaA"), -1) << "levels that change nothing";
    EXPECT_EQ(gl.glGetUniformLocation(without_levels, "GammaA"), -1) << "a gamma of 1";
    EXPECT_NE(gl.glGetUniformLocation(lean, "InGammaA"), -1);
    EXPECT_NE(gl.glGetUniformLocation(lean, "GammaA"), -1);
    EXPECT_NE(gl.glGetUniformLocation(wipe, "ExposureB"), -1) << "a compare keeps B's grade";
    EXPECT_EQ(gl.glGetUniformLocation(wipe, "InputSpaceB"), -1) << "B's spaces are fixed in the text";
    EXPECT_EQ(gl.glGetUniformLocation(wipe, "CdlSlopeB"), -1);
    EXPECT_NE(gl.glGetUniformLocation(b_cdl, "CdlSlopeB"), -1);
    EXPECT_EQ(gl.glGetUniformLocation(wipe, "ABDiffGain"), -1) << "the unused difference is compiled out";
    EXPECT_NE(gl.glGetUniformLocation(difference, "ABDiffGain"), -1);
    EXPECT_NE(gl.glGetUniformLocation(full, "ExposureB"), -1);
    EXPECT_EQ(gl.glGetAttribLocation(lean, "UV"), 1);
    // Any other program, and none, draws as it is.
    EXPECT_EQ(ViewerProgramToDraw(full + 1000, plain), full + 1000);
    EXPECT_EQ(ViewerProgramToDraw(0, plain), 0u);
    EXPECT_TRUE(TakeLogLines().empty());
}

// Made ahead (on another thread in the player), the program and its variants
// are nothing of the viewer's until kept; kept, the variants made ahead are
// the ones drawn with, and other facts still get theirs at their first use.
TEST_F(ViewerProgramGl, VariantsMadeAheadAreDrawnWithOnceKept) {
    const TrackProgramFacts srgb{kInputSrgb, kDisplaySrgb, false, false, false};
    const ViewerProgramFacts plain{srgb};
    // Compare is off although B's facts are filled in and the difference is on. The variant made
    // from this has to match the plain facts, or the lookup after keeping would not find it.
    const ViewerProgramFacts compared_b{srgb, false, {kInputArriLogC3, kDisplayRec709, true, true, true}, true};
    MadeViewerProgram made = MakeViewerProgram({compared_b}, Logger());
    ASSERT_NE(made.build.program, 0u) << ::testing::PrintToString(log_);
    EXPECT_EQ(made.build.outcome, 0);
    ASSERT_EQ(made.variants.size(), 1u);
    EXPECT_EQ(made.variants[0].facts, plain) << "kept settled: without a compare B's facts do not count";
    // Noted now, because made is moved from when it is kept.
    const uint32_t ahead = made.variants[0].program;
    ASSERT_NE(ahead, 0u);
    EXPECT_NE(ahead, made.build.program);
    // Has to run before the keep: until then the same call finds no variants for this program and
    // returns it as it is.
    EXPECT_EQ(ViewerProgramToDraw(made.build.program, plain), made.build.program) << "not the viewer's yet";

    const uint32_t program = KeepViewerProgram(std::move(made));
    EXPECT_TRUE(ViewerCdlAvailable());
    EXPECT_EQ(ViewerShaderSources().fragment, AssembleViewerFragmentText());
    // Getting the number noted earlier shows that the variant was handed over and not compiled a
    // second time.
    EXPECT_EQ(ViewerProgramToDraw(program, plain), ahead);
    const uint32_t other = ViewerProgramToDraw(program, {{kInputArriLogC3, kDisplayRec709, false, false, false}});
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, ahead);
    EXPECT_NE(other, program);
    EXPECT_TRUE(log_.empty()) << ::testing::PrintToString(log_);
    EXPECT_TRUE(TakeLogLines().empty());
}

TEST_F(ViewerProgramGl, TheReducedProgramHasNoCdlStage) {
    const uint32_t program =
        CompileViewerProgramWithoutCdl(kViewerVertexGlsl, AssembleViewerFragmentText(), Logger(), false);
    ASSERT_NE(program, 0u) << ::testing::PrintToString(log_);
    // Looking for ExposureA as well shows that the rest of the grade is still there and the
    // program was not just emptied.
    EXPECT_EQ(Gl().glGetUniformLocation(program, "CdlOnA"), -1);
    EXPECT_NE(Gl().glGetUniformLocation(program, "ExposureA"), -1);
    // Without a "#version" line the define has nowhere to go: nothing is compiled.
    EXPECT_EQ(CompileViewerProgramWithoutCdl(kViewerVertexGlsl, "void main() {}\n", Logger(), false), 0u);
    EXPECT_TRUE(log_.empty());
}

// A CDL block the driver cannot compile stands for a driver that refuses the CDL stage.
TEST_F(ViewerProgramGl, FallsBackToTheProgramWithoutTheCdlWhenOnlyTheCdlFails) {
    std::string fragment = AssembleViewerFragmentText();
    const size_t cdl_block = fragment.find("#ifndef VK_NO_CDL\n");
    ASSERT_NE(cdl_block, std::string::npos);
    // 18 is the length of the searched line with its line break, so the bad line lands just inside
    // the block. The build without the CDL defines VK_NO_CDL, skips the block and compiles.
    fragment.insert(cdl_block + 18, "        this is not GLSL;\n");

    const ViewerProgramBuild build = BuildViewerProgramWithFallback(kViewerVertexGlsl, fragment, Logger());
    EXPECT_NE(build.program, 0u);
    EXPECT_EQ(build.outcome, 1);
    // One line for the refused build and one for the fallback: the second attempt succeeded and
    // has nothing to report.
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0].rfind("[Shader Error] Fragment shader compilation failed (viewer, with the CDL) on ", 0), 0u)
        << log_[0];
    EXPECT_NE(log_[0].find("):\n"), std::string::npos);
    EXPECT_EQ(log_[1], "[Shader] viewer program rebuilt without the CDL (driver refused it)");
}

TEST_F(ViewerProgramGl, RefusedTwiceGivesNoProgram) {
    std::string fragment = AssembleViewerFragmentText();
    // Placed outside the CDL block, the bad line is compiled with and without the CDL, so both
    // attempts fail. Were main not found, insert would throw and the test would fail there.
    fragment.insert(fragment.find("void main()"), "this is not GLSL;\n");

    const ViewerProgramBuild build = BuildViewerProgramWithFallback(kViewerVertexGlsl, fragment, Logger());
    EXPECT_EQ(build.program, 0u);
    EXPECT_EQ(build.outcome, 2);
    // One error per attempt, in the order they were made, then the line that says what is drawn
    // instead.
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_NE(log_[0].find("(viewer, with the CDL)"), std::string::npos);
    EXPECT_NE(log_[1].find("(viewer, without the CDL)"), std::string::npos);
    EXPECT_EQ(log_[2], "[Shader] viewer program refused twice: the picture is drawn without the grade (plain image)");
}

TEST_F(ViewerProgramGl, VertexAndLinkFailuresAreWordedByStage) {
    // The vertex stage fails first and is the one reported: the two calls in this test leave one
    // line each.
    EXPECT_EQ(CompileGlProgram("#version 130\nnot a shader\n", AssembleViewerFragmentText(), true, Logger()), 0u);
    // Links fail when the fragment stage calls a function nobody defines.
    EXPECT_EQ(
        CompileGlProgram(kViewerVertexGlsl,
                         "#version 130\nout vec4 c; vec4 Missing(); void main() { c = Missing(); }\n", true, Logger()),
        0u);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0].rfind("[Shader Error] Vertex shader compilation failed (viewer, with the CDL) on ", 0), 0u);
    EXPECT_EQ(log_[1].rfind("[Shader Error] Program linking failed (viewer, with the CDL) on ", 0), 0u);
    // The driver's own words have to reach the message. The placeholder here would mean that the
    // linker's log was not read from the program.
    EXPECT_EQ(log_[1].find("(the driver gave no log)"), std::string::npos);
}

// The driver is made to refuse every fragment stage that still has the CDL,
// the way a driver with a broken compiler for that stage would.
PFNGLGETSHADERIVPROC g_real_get_shader_iv = nullptr;
// Widens the refusal to fragment stages without the CDL, so that the fallback fails too. TearDown
// sets it back for the next test.
bool g_refuse_every_fragment = false;

// Stands in for glGetShaderiv and asks the real function first, so all queries get true answers
// except the compile status of a refused fragment stage. The shader does compile in the driver;
// the viewer is just told that it did not.
void GetShaderIvRefusingTheCdl(GLuint shader, GLenum name, GLint* value) {
    g_real_get_shader_iv(shader, name, value);
    if (name != GL_COMPILE_STATUS) return;
    GLint stage = 0;
    g_real_get_shader_iv(shader, GL_SHADER_TYPE, &stage);
    if (stage != GL_FRAGMENT_SHADER) return;
    // GL writes at most this many characters, the closing zero included, so a longer source would
    // be cut. The define that is searched for must therefore stand within that length.
    char source[65536] = {};
    viewertest::Extra().glGetShaderSource(shader, sizeof source, nullptr, source);
    if (g_refuse_every_fragment || std::string(source).find("#define VK_NO_CDL") == std::string::npos) {
        *value = GL_FALSE;
    }
}

// Replaces one entry in the shared table of GL functions for the length of a test, so the viewer's
// own build code runs unchanged against a driver that refuses.
class RefusingDriver : public ViewerProgramGl {
protected:
    void SetUp() override {
        ViewerProgramGl::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // would go on and touch GL functions with no context.
        if (IsSkipped()) return;
        g_real_get_shader_iv = Gl().glGetShaderiv;
        Gl().glGetShaderiv = GetShaderIvRefusingTheCdl;
    }
    void TearDown() override {
        // Still null when no SetUp has come past the skip, and then there is nothing to put back.
        if (!g_real_get_shader_iv) return;
        Gl().glGetShaderiv = g_real_get_shader_iv;
        g_refuse_every_fragment = false;
        // Has to follow the two lines above, or this build would be refused as well and later
        // tests would find the CDL marked as unavailable.
        CompileViewerProgram();  // the process-wide results as the real driver gives them
        TakeLogLines();
    }
};

TEST_F(RefusingDriver, StartUpBuildKeepsTheProgramWithoutTheCdl) {
    const uint32_t program = CompileViewerProgram();
    EXPECT_NE(program, 0u);
    EXPECT_FALSE(ViewerCdlAvailable());
    // The kept text is the one that really compiled, define included, so whoever builds from these
    // sources later gets a text this driver accepts.
    EXPECT_EQ(ViewerShaderSources().fragment, AddShaderDefine(AssembleViewerFragmentText()));
    EXPECT_EQ(Gl().glGetUniformLocation(program, "CdlOnA"), -1);
    const std::vector<std::string> lines = TakeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[Shader Error] Fragment shader compilation failed (viewer, with the CDL) on ", 0), 0u);
    EXPECT_EQ(lines[1], "[Shader] viewer program rebuilt without the CDL (driver refused it)");
}

TEST_F(RefusingDriver, StartUpBuildWithNoProgramKeepsTheFullText) {
    g_refuse_every_fragment = true;
    EXPECT_EQ(CompileViewerProgram(), 0u);
    EXPECT_FALSE(ViewerCdlAvailable());
    // With no program from either attempt there is no accepted text to keep, so the sources stay
    // the full ones, without the define. The CDL still counts as unavailable.
    EXPECT_EQ(ViewerShaderSources().fragment, AssembleViewerFragmentText());
}

}  // namespace
