/*
 * Compiles the viewer's shader program and the lean variants of it, in two steps so that the slow
 * one can run away from the viewer. MakeViewerProgram touches no shared state and returns
 * everything by value; KeepViewerProgram then moves the result into the file's statics. From there
 * ViewerProgramToDraw looks up a variant by program name and facts, and compiles one when none is
 * stored. The statics have no lock, so keeping and drawing belong to one thread. A refused variant
 * falls back to the full program it was made from.
 */
#include "viewer/viewer_program.h"

#include "colour/grade_shader_text.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program_text.h"

#include <string>
#include <vector>
#include <utility>

namespace {

// Tells of the program kept last, and is false before the first one.
bool g_cdl_available = false;
ViewerShaderSourceTexts g_sources;
// A full program built here, with the fragment text it was built from and the
// variants made of it, one per set of facts.
struct BuiltViewerProgram {
    uint32_t program = 0;
    // An own copy, because each KeepViewerProgram replaces g_sources while this program's later
    // variants still start from its text.
    std::string fragment;
    std::vector<ViewerProgramVariant> variants;
};
// Holds no entry for program 0; KeepViewerProgram leaves a failed build out.
std::vector<BuiltViewerProgram> g_built;

// The defines that fix one track's facts; `track` is "A" or "B".
void AddTrackDefines(std::vector<std::string>& defines, const TrackProgramFacts& facts, const std::string& track) {
    // This name takes the two space uniforms out of the template and the next two defines put
    // constants in their place, so the three go together. With input_space 6 on track A,
    // InputSpaceA reads as 6 everywhere; were the declaration still there, it would become
    // "uniform int 6" and not compile.
    defines.push_back("VIEWER_SPACES_" + track + "_FIXED");
    defines.push_back("InputSpace" + track + " " + std::to_string(facts.input_space));
    defines.push_back("DisplaySpace" + track + " " + std::to_string(facts.display_space));
    // Only a fact that is off gets a define. One that is on keeps the template's default, which
    // still obeys the uniforms. Hue ranges and curves are passed on as ints, hence 0 here and
    // false for the bool switches below.
    if (!facts.hue_ranges) defines.push_back(track + "_HUE_RANGES_ON 0");
    if (!facts.curves) defines.push_back(track + "_CURVES_ON 0");
    if (!facts.cdl) defines.push_back("VIEWER_" + track + "_CDL_OFF");
    if (!facts.hue_saturation) defines.push_back(track + "_HUE_SATURATION_ON false");
    if (!facts.levels) defines.push_back(track + "_LEVELS_ON false");
    if (!facts.gamma) defines.push_back(track + "_GAMMA_ON false");
}

uint32_t CompileVariant(const std::string& fragment, const ViewerProgramFacts& facts, bool with_cdl,
                        const LogSink& logger) {
    const std::string text = ViewerVariantText(fragment, facts);
    if (text.empty()) return 0;
    // The compiler gets no logger: a refused variant costs only speed, so one line below replaces
    // the driver's messages.
    const uint32_t program = CompileGlProgram(kViewerVertexGlsl, text, with_cdl, {});
    if (program == 0 && logger)
        logger("[Shader] a lean variant of the viewer program was refused: the full one draws those pictures");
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
        // MakeViewerProgram reads this outcome to choose the text it keeps and the wording its
        // variants compile with.
        build.outcome = 1;
        if (logger) logger("[Shader] viewer program rebuilt without the CDL (driver refused it)");
        return build;
    }
    build.outcome = 2;
    if (logger) logger("[Shader] viewer program refused twice: the picture is drawn without the grade (plain image)");
    return build;
}

MadeViewerProgram MakeViewerProgram(const std::vector<ViewerProgramFacts>& ahead, const LogSink& logger) {
    MadeViewerProgram made;
    const std::string fragment = AssembleViewerFragmentText();
    made.build = BuildViewerProgramWithFallback(kViewerVertexGlsl, fragment, logger);
    made.sources.vertex = std::string(kViewerVertexGlsl);
    // Variants are derived from this text, so it has to be the one the driver accepted; the full
    // text would bring the refused CDL stage back into each of them.
    made.sources.fragment = made.build.outcome == 1 ? AddShaderDefine(fragment) : fragment;
    if (made.build.program == 0) return made;
    for (const ViewerProgramFacts& facts : ahead) {
        // Stored settled because ViewerProgramToDraw compares against settled facts. Facts with
        // comparing false and difference true are stored with difference false, and unsettled they
        // would never be found.
        const ViewerProgramFacts settled = SettledFacts(facts);
        const bool with_cdl = made.build.outcome == 0;
        made.variants.push_back({settled, CompileVariant(made.sources.fragment, settled, with_cdl, logger)});
    }
    return made;
}

uint32_t KeepViewerProgram(MadeViewerProgram made) {
    g_cdl_available = made.build.outcome == 0;
    // Moved before the next line, which copies the fragment text out of g_sources; made.sources is
    // given up here.
    g_sources = std::move(made.sources);
    if (made.build.program != 0) g_built.push_back({made.build.program, g_sources.fragment, std::move(made.variants)});
    return made.build.program;
}

uint32_t CompileViewerProgram() {
    return KeepViewerProgram(MakeViewerProgram({}, [](const std::string& line) { WriteWarningLog(line); }));
}

std::string ViewerVariantText(std::string_view fragment, const ViewerProgramFacts& facts) {
    std::vector<std::string> defines;
    AddTrackDefines(defines, facts.a, "A");
    if (!facts.view_lut) defines.emplace_back("VIEW_LUT_ON false");
    if (facts.comparing) {
        AddTrackDefines(defines, facts.b, "B");
        if (!facts.difference) defines.emplace_back("AB_DIFFERENCE_ON false");
    } else {
        defines.emplace_back(kTrackAOnlyDefineName);
    }
    std::string text(fragment);
    // A text without a "#version" line turns empty at the first define and stays empty through the
    // rest. AddTrackDefines adds at least three defines for track A, so the loop runs and
    // CompileVariant sees the empty result.
    for (const std::string& define : defines) text = AddShaderDefine(text, define);
    return text;
}

ViewerProgramFacts SettledFacts(ViewerProgramFacts facts) {
    if (facts.comparing) return facts;
    facts.b = {};
    facts.difference = false;
    return facts;
}

uint32_t ViewerProgramToDraw(uint32_t program, const ViewerProgramFacts& facts) {
    if (program == 0) return program;
    const ViewerProgramFacts settled = SettledFacts(facts);
    for (BuiltViewerProgram& built : g_built) {
        if (built.program != program) continue;
        for (const ViewerProgramVariant& variant : built.variants) {
            // A stored 0 is a variant the driver refused earlier: the full program draws, and no
            // second compile is tried.
            if (variant.facts == settled) return variant.program != 0 ? variant.program : program;
        }
        const uint32_t made = CompileVariant(built.fragment, settled, ViewerCdlAvailable(),
                                             [](const std::string& line) { WriteWarningLog(line); });
        // Stored even when it is 0; otherwise a refused variant would be compiled again at every
        // draw.
        built.variants.push_back({settled, made});
        return made != 0 ? made : program;
    }
    return program;
}

bool ViewerCdlAvailable() { return g_cdl_available; }

const ViewerShaderSourceTexts& ViewerShaderSources() { return g_sources; }
