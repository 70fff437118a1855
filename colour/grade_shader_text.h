#pragma once
// Shader text of the grade for the viewer program: the define that
// leaves the CDL stage out for drivers that refuse it, and the hue-range stage.
#include <string>
#include <string_view>

// The define that removes the CDL's uniforms, ApplyCdl and its calls.
inline constexpr std::string_view kNoCdlDefineName = "VK_NO_CDL";
// The define that leaves track B's sampling, grade and wipe out of the viewer
// program, for pictures drawn without a compare.
inline constexpr std::string_view kTrackAOnlyDefineName = "VIEWER_TRACK_A_ONLY";

// The comment line of the viewer template where the hue-range stage goes
// (52 characters).
inline constexpr std::string_view kHueRangeMarker = "// hue-range stage: ShaderWithHueRanges puts it here";

// The comment line of the viewer template where the grade's shared constants
// go (GradeConstantsGlsl).
inline constexpr std::string_view kGradeConstantsMarker = "// grade constants: ShaderWithGradeConstants puts them here";

// A copy of the shader text with the constants marker replaced by
// GradeConstantsGlsl(); unchanged when there is no marker.
std::string ShaderWithGradeConstants(std::string_view shader);

// The hue-range stage: its uniforms (HueRangesOnA/B, HueRangeA/B[6],
// HueLightnessA/B), HueRangeLightness and ApplyHueRanges.
extern const std::string_view kHueRangeGlsl;

// A copy of the shader text with "        #define VK_NO_CDL\n" inserted right
// after the line break that ends the first "#version" line. Empty when the
// text is 8 characters or shorter, has no "#version", or no line break after it.
std::string AddShaderDefine(std::string_view shader);
// The same with "#define `name`".
std::string AddShaderDefine(std::string_view shader, std::string_view name);

// A copy of the shader text with the hue-range marker replaced by
// kHueRangeGlsl; unchanged when the text is 51 characters or shorter or has no
// marker.
std::string ShaderWithHueRanges(std::string_view shader);

// One GLSL line defining the wrapper `wrapper`(vec3 c, int s) that brings a
// track's colour into linear ACEScg: through the OpenColorIO function
// `ocio_function` when one is given, else through the built-in
// ToLinearACEScg(c, s). The OpenColorIO program puts these wrappers in place
// of the template's built-in conversions, so a track without an OpenColorIO
// input keeps the built-in one.
std::string ToLinearAcescgGlsl(std::string_view ocio_function, std::string_view wrapper);
// The same for the way out, `wrapper`(vec3 c): the OpenColorIO function, or
// FromLinearACEScg(c, `display_uniform`).
std::string FromLinearAcescgGlsl(std::string_view ocio_function, std::string_view wrapper,
                                 std::string_view display_uniform);
