#include "viewer/viewer_program.h"

#include "colour/grade_shader_text.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program_text.h"

#include <utility>
#include <vector>

namespace {

bool g_cdl_available = false;
ViewerShaderSourceTexts g_sources;
// Each full program built here with its variant without track B (0 when refused).
std::vector<std::pair<uint32_t, uint32_t>> g_track_a_programs;

// The same program without track B's path; 0 when the driver refused it (the
// full program then draws every picture, as it can).
uint32_t CompileTrackAOnlyProgram(const std::string& fragment) {
    const std::string text = AddShaderDefine(fragment, kTrackAOnlyDefineName);
    if (text.empty()) return 0;
    const uint32_t program = CompileGlProgram(kViewerVertexGlsl, text, g_cdl_available, {});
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
    if (build.program != 0) g_track_a_programs.emplace_back(build.program, CompileTrackAOnlyProgram(g_sources.fragment));
    return build.program;
}

uint32_t ViewerProgramToDraw(uint32_t program, bool comparing) {
    if (comparing || program == 0) return program;
    for (const auto& [full, track_a] : g_track_a_programs) {
        if (full == program) return track_a != 0 ? track_a : program;
    }
    return program;
}

bool ViewerCdlAvailable() { return g_cdl_available; }

const ViewerShaderSourceTexts& ViewerShaderSources() { return g_sources; }
