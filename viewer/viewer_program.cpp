#include "viewer/viewer_program.h"

#include "colour/grade_shader_text.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program_text.h"

#include <string>
#include <vector>

namespace {

bool g_cdl_available = false;
ViewerShaderSourceTexts g_sources;
// A full program built here, with the fragment text it was built from and the
// variants made of it for pictures drawn without a compare, one per set of
// track A's facts (program 0: the driver refused that variant).
struct TrackAVariant {
    TrackAProgramFacts facts;
    uint32_t program = 0;
};
struct BuiltViewerProgram {
    uint32_t program = 0;
    std::string fragment;
    std::vector<TrackAVariant> variants;
};
std::vector<BuiltViewerProgram> g_built;

// The program without track B's path, with A's two spaces and its optional
// stages in use fixed in the text, so the compiler folds away what A does not
// use; 0 when the driver refused it (the full program then draws, as it can).
uint32_t CompileTrackAVariant(const std::string& fragment, const TrackAProgramFacts& facts) {
    std::vector<std::string> defines = {std::string(kTrackAOnlyDefineName), "VIEWER_SPACES_A_FIXED",
                                        "InputSpaceA " + std::to_string(facts.input_space),
                                        "DisplaySpaceA " + std::to_string(facts.display_space)};
    if (!facts.hue_ranges) defines.emplace_back("A_HUE_RANGES_ON 0");
    if (!facts.curves) defines.emplace_back("A_CURVES_ON 0");
    if (!facts.cdl) defines.emplace_back("VIEWER_A_CDL_OFF");
    std::string text = fragment;
    for (const std::string& define : defines) text = AddShaderDefine(text, define);
    if (text.empty()) return 0;
    const uint32_t program = CompileGlProgram(kViewerVertexGlsl, text, ViewerCdlAvailable(), {});
    if (program == 0) WriteDebugLog("[Shader] viewer program without track B refused: the full one draws every picture");
    return program;
}

}  // namespace

uint32_t CompileViewerProgramWithoutCdl(std::string_view vertex_text, std::string_view fragment_text,
                                        const LogSink& logger, bool unchanged) {
    if (unchanged) return CompileGlProgram(vertex_text, fragment_text, true, logger);
    const std::string without_cdl = AddShaderDefine(fragment_text);
    if (without_cdl.empty()) return 0;
    return CompileGlProgram(vertex_text, without_cdl, false, logger);
}

ViewerProgramBuild BuildViewerProgramWithFallback(std::string_view vertex_text, std::string_view fragment_text,
                                                  const LogSink& logger) {
    ViewerProgramBuild build;
    build.program = CompileGlProgram(vertex_text, fragment_text, true, logger);
    if (build.program != 0) {
        build.outcome = 0;
        return build;
    }
    build.program = CompileViewerProgramWithoutCdl(vertex_text, fragment_text, logger, false);
    if (build.program != 0) {
        build.outcome = 1;
        if (logger) logger("[Shader] viewer program rebuilt without the CDL (driver refused it)");
        return build;
    }
    build.outcome = 2;
    if (logger) logger("[Shader] viewer program refused twice: the picture is drawn without the grade (plain image)");
    return build;
}

uint32_t CompileViewerProgram() {
    const std::string fragment = AssembleViewerFragmentText();
    const ViewerProgramBuild build =
        BuildViewerProgramWithFallback(kViewerVertexGlsl, fragment, [](const std::string& line) { WriteDebugLog(line); });
    g_cdl_available = build.outcome == 0;
    g_sources.vertex = std::string(kViewerVertexGlsl);
    g_sources.fragment = build.outcome == 1 ? AddShaderDefine(fragment) : fragment;
    if (build.program != 0) g_built.push_back({build.program, g_sources.fragment, {}});
    return build.program;
}

uint32_t ViewerProgramToDraw(uint32_t program, bool comparing, const TrackAProgramFacts& facts) {
    if (comparing || program == 0) return program;
    for (BuiltViewerProgram& built : g_built) {
        if (built.program != program) continue;
        for (const TrackAVariant& variant : built.variants) {
            if (variant.facts == facts) return variant.program != 0 ? variant.program : program;
        }
        const uint32_t made = CompileTrackAVariant(built.fragment, facts);
        built.variants.push_back({facts, made});
        return made != 0 ? made : program;
    }
    return program;
}

bool ViewerCdlAvailable() { return g_cdl_available; }

const ViewerShaderSourceTexts& ViewerShaderSources() { return g_sources; }
