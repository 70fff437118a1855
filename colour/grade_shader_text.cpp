/*
 * Builds shader source by text substitution: a define goes in after the version line, marker lines
 * give way to GLSL blocks, and small wrapper functions are generated around colour conversions.
 * The functions return new strings and keep no state. A missing marker returns the text as it
 * came, while a failed define insertion returns an empty string, which callers have to check for.
 */
#include "colour/grade_shader_text.h"

#include "colour/grade_colour_spaces.h"

namespace {

constexpr std::string_view kVersionDirective = "#version";

}  // namespace

std::string AddShaderDefine(std::string_view shader) { return AddShaderDefine(shader, kNoCdlDefineName); }

std::string AddShaderDefine(std::string_view shader, std::string_view name) {
    if (shader.size() <= 8) return {};
    const size_t version = shader.find(kVersionDirective);
    if (version == std::string_view::npos) return {};
    const size_t line_end = shader.find('\n', version);
    if (line_end == std::string_view::npos) return {};
    std::string out;
    // The extra 32 characters are only a hint: VK_NO_CDL adds 26, while VIEWER_TRACK_A_ONLY adds
    // 36 and lets the string grow.
    out.reserve(shader.size() + 32);
    // The version line stays ahead of the define, as GLSL allows only comments and white space
    // before #version.
    out.append(shader.substr(0, line_end + 1));
    out.append("        #define ").append(name).append("\n");
    out.append(shader.substr(line_end + 1));
    return out;
}

std::string ShaderWithGradeConstants(std::string_view shader) {
    const size_t marker = shader.find(kGradeConstantsMarker);
    if (marker == std::string_view::npos) return std::string(shader);
    std::string out(shader.substr(0, marker));
    out.append(GradeConstantsGlsl());
    out.append(shader.substr(marker + kGradeConstantsMarker.size()));
    return out;
}

std::string ShaderWithHueRanges(std::string_view shader) {
    if (shader.size() < kHueRangeMarker.size()) return std::string(shader);
    const size_t marker = shader.find(kHueRangeMarker);
    if (marker == std::string_view::npos) return std::string(shader);
    std::string out;
    out.reserve(shader.size() + kHueRangeGlsl.size());
    out.append(shader.substr(0, marker));
    out.append(kHueRangeGlsl);
    out.append(shader.substr(marker + kHueRangeMarker.size()));
    return out;
}

std::string ToLinearAcescgGlsl(std::string_view ocio_function, std::string_view wrapper) {
    const std::string body =
        ocio_function.empty() ? std::string("ToLinearACEScg(c, s)") : std::string(ocio_function) + "(vec4(c, 1.0)).rgb";
    // `s` stays in the signature even when the OpenColorIO body ignores it, so call sites are the
    // same for both kinds.
    return "        vec3 " + std::string(wrapper) + "(vec3 c, int s) { return " + body + "; }\n";
}

std::string FromLinearAcescgGlsl(std::string_view ocio_function, std::string_view wrapper,
                                 std::string_view display_uniform) {
    const std::string body = ocio_function.empty() ? "FromLinearACEScg(c, " + std::string(display_uniform) + ")"
                                                   : std::string(ocio_function) + "(vec4(c, 1.0)).rgb";
    return "        vec3 " + std::string(wrapper) + "(vec3 c) { return " + body + "; }\n";
}
