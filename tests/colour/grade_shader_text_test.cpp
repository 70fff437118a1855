/*
 * Checks the text edits that prepare GLSL source before it is compiled. Some insert text after the
 * version line or at a marker, others generate small wrapper functions that give the shader fixed
 * names to call. The failure results differ: adding the define yields an empty string when there
 * is no place for it, while the marker replacements return the source unchanged.
 */
#include "colour/grade_shader_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AddShaderDefine, PutsTheDefineRightAfterTheVersionLine) {
    // GLSL allows only comments and white space before its version line, so the define cannot go
    // at the top. It gets its own line, indented by eight spaces.
    EXPECT_EQ(AddShaderDefine("#version 130\nvoid main() {}\n"),
              "#version 130\n        #define VK_NO_CDL\nvoid main() {}\n");
    // Only the first "#version" line counts; text before it stays where it is.
    EXPECT_EQ(AddShaderDefine("// lead\n#version 130\n#version 140\n"),
              "// lead\n#version 130\n        #define VK_NO_CDL\n#version 140\n");
}

TEST(AddShaderDefine, GivesNothingWithoutAPlaceForTheDefine) {
    EXPECT_EQ(AddShaderDefine("#version"), "");          // 8 characters
    EXPECT_EQ(AddShaderDefine("void main() {}\n"), "");  // no "#version"
    EXPECT_EQ(AddShaderDefine("#version 130"), "");      // no line break after it
}

TEST(ShaderWithHueRanges, ReplacesTheMarkerWithTheStage) {
    // The tests below build a text one character shorter than the marker, so its exact length
    // matters.
    ASSERT_EQ(kHueRangeMarker.size(), 52u);
    const std::string shader = "#version 130\n        " + std::string(kHueRangeMarker) + "\nvoid main() {}\n";
    const std::string out = ShaderWithHueRanges(shader);
    // Just the marker is swapped; the indentation before it and the line break after it remain.
    EXPECT_EQ(out, "#version 130\n        " + std::string(kHueRangeGlsl) + "\nvoid main() {}\n");
    EXPECT_NE(out.find("vec3 ApplyHueRanges(vec3 c0, vec3 ranges[6], float globalLightness)"), std::string::npos);
    EXPECT_NE(out.find("uniform vec3 HueRangeB[6];"), std::string::npos);
}

TEST(ShaderWithHueRanges, LeavesShortOrUnmarkedTextAlone) {
    // One character less than the marker, so the text cannot contain it and must come back as
    // given.
    const std::string short_text(kHueRangeMarker.substr(0, 51));
    EXPECT_EQ(ShaderWithHueRanges(short_text), short_text);
    EXPECT_EQ(ShaderWithHueRanges("#version 130\nvoid main() {}\n"), "#version 130\nvoid main() {}\n");
}

}  // namespace

namespace {

// A track with an OpenColorIO stage calls it; one without keeps the built-in
// conversion inside the same wrapper.
TEST(ConversionWrappers, CallTheOcioFunctionOrFallBackToTheBuiltInOne) {
    // The colour is widened with alpha 1 because the OCIO function works on vec4. The parameter s
    // goes unused in this form but stays in the signature, so calls look the same with either
    // body.
    EXPECT_EQ(ToLinearAcescgGlsl("OCIOInA_main", "OcioInA"),
              "        vec3 OcioInA(vec3 c, int s) { return OCIOInA_main(vec4(c, 1.0)).rgb; }\n");
    EXPECT_EQ(ToLinearAcescgGlsl("", "OcioInB"),
              "        vec3 OcioInB(vec3 c, int s) { return ToLinearACEScg(c, s); }\n");
    // The display space name is not used when an OCIO function exists. It matters in the fallback,
    // which passes it to the built-in conversion.
    EXPECT_EQ(FromLinearAcescgGlsl("OCIOOut", "OcioOutA", "DisplaySpaceA"),
              "        vec3 OcioOutA(vec3 c) { return OCIOOut(vec4(c, 1.0)).rgb; }\n");
    EXPECT_EQ(FromLinearAcescgGlsl("", "OcioOutB", "DisplaySpaceB"),
              "        vec3 OcioOutB(vec3 c) { return FromLinearACEScg(c, DisplaySpaceB); }\n");
}

TEST(ShaderWithGradeConstants, PutsTheSharedConstantsAtTheMarker) {
    const std::string shader = "#version 130\n        " + std::string(kGradeConstantsMarker) + "\nvoid main() {}\n";
    const std::string out = ShaderWithGradeConstants(shader);
    EXPECT_EQ(out.find(kGradeConstantsMarker), std::string::npos);
    // The marker being gone is not enough, as an empty replacement would pass that check too; this
    // one proves that the constants arrived.
    EXPECT_NE(out.find("const mat3 sRGB_to_AP1 = mat3(0.613097012,"), std::string::npos) << out;
    EXPECT_EQ(ShaderWithGradeConstants("void main() {}\n"), "void main() {}\n");
}

}  // namespace
