#pragma once
// The viewer program: built once at start-up with the window's context
// current. A driver that refuses it gets a smaller program without the CDL
// stage; a driver that refuses that too leaves the viewer without a program,
// and the picture is drawn as a plain image.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/debug_log.h"
#include "viewer/viewer_program_facts.h"

// How the build went: 0 compiled unchanged, 1 compiled only without the CDL
// stage, 2 refused twice (program 0).
struct ViewerProgramBuild {
    uint32_t program = 0;
    int outcome = 2;
};

// The texts that were compiled, kept for the OpenColorIO variant of the
// program: the vertex text, and the fragment text without the CDL stage after
// the fall-back, the full one otherwise (also when both were refused).
struct ViewerShaderSourceTexts {
    std::string vertex;
    std::string fragment;
};

// A lean variant of a program: the facts fixed in its text and its name (0:
// the driver refused it, the full program draws those pictures).
struct ViewerProgramVariant {
    ViewerProgramFacts facts;
    uint32_t program = 0;
};

// The viewer program as built, not yet the viewer's: the build, the texts it
// was built from and the variants made of it ahead of their first use.
struct MadeViewerProgram {
    ViewerProgramBuild build;
    ViewerShaderSourceTexts sources;
    std::vector<ViewerProgramVariant> variants;
};

// Assembles the fragment text, builds it with the fall-back and a variant for
// each of `ahead`, and touches nothing of the viewer's: any thread whose
// current context shares the window's objects.
MadeViewerProgram MakeViewerProgram(const std::vector<ViewerProgramFacts>& ahead, const LogSink& logger);

// Hands `made` to the viewer: ViewerCdlAvailable, ViewerShaderSources and the
// variants ViewerProgramToDraw finds; returns the program's name. Main thread.
uint32_t KeepViewerProgram(MadeViewerProgram made);

// MakeViewerProgram with no variant ahead and the warning log, then
// KeepViewerProgram: the program's name (0 when both variants were refused).
// Main thread, context current.
uint32_t CompileViewerProgram();

// The full program, then the one without the CDL; logs the outcome's line.
ViewerProgramBuild BuildViewerProgramWithFallback(std::string_view vertex_text, std::string_view fragment_text,
                                                  const LogSink& logger);

// With `unchanged` false: adds the VK_NO_CDL define and compiles with the
// wording without the CDL (0, without compiling, when the text has no
// "#version" line). With `unchanged` true: compiles the texts as they are,
// with the wording with the CDL.
uint32_t CompileViewerProgramWithoutCdl(std::string_view vertex_text, std::string_view fragment_text,
                                        const LogSink& logger, bool unchanged);

// The fragment text of a variant: `fragment` with `facts` fixed in it as
// defines (without a compare, track B's path left out; B's facts and the
// difference read only while comparing), so the compiler folds away what the
// picture does not use. Empty when the text has no "#version" line.
std::string ViewerVariantText(std::string_view fragment, const ViewerProgramFacts& facts);

// `facts` with what a picture without a compare does not read set to its
// defaults, so one variant serves them all.
ViewerProgramFacts SettledFacts(ViewerProgramFacts facts);

// The program that draws a picture with `program` (what CompileViewerProgram
// returned): a variant with `facts` fixed in its text, made at its first use
// per set of facts (main thread, context current). `program` itself for any
// other program, or when the driver refused the variant.
uint32_t ViewerProgramToDraw(uint32_t program, const ViewerProgramFacts& facts);

// True only when the full program (with the CDL stage) compiled at the first try.
bool ViewerCdlAvailable();

// What CompileViewerProgram compiled; empty texts before it ran.
const ViewerShaderSourceTexts& ViewerShaderSources();
