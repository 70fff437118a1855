#include "viewer/viewer_program.h"

#include "colour/grade_shader_text.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program_text.h"

namespace {

bool g_cdl_available = false;
ViewerShaderSourceTexts g_sources;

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
    return build.program;
}

bool ViewerCdlAvailable() { return g_cdl_available; }

const ViewerShaderSourceTexts& ViewerShaderSources() { return g_sources; }
