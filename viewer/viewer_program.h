#pragma once
// The viewer program: built once at start-up with the window's context
// current. A driver that refuses it gets a smaller program without the CDL
// stage; a driver that refuses that too leaves the viewer without a program,
// and the picture is drawn as a plain image.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/debug_log.h"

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

// Assembles the fragment text, builds it with the fall-back and WriteDebugLog,
// keeps ViewerCdlAvailable and ViewerShaderSources, and returns the program's
// name (0 when both variants were refused). Main thread, context current.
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

// What a variant of the viewer program for track A alone is made for: A's
// input and display spaces and whether its hue ranges, curves and CDL are in
// use (each off only when its uniform would say so).
struct TrackAProgramFacts {
    int input_space = 0;
    int display_space = 0;
    bool hue_ranges = false;
    bool curves = false;
    bool cdl = false;
    bool operator==(const TrackAProgramFacts&) const = default;
};

// The program that draws a picture with `program` (what CompileViewerProgram
// returned). Without a compare, a variant built without track B's path and
// with A's `facts` fixed in its text, made at its first use (main thread,
// context current): a software renderer runs every branch of a shader for
// every pixel, so these draw the same pixels at a fraction of the cost.
// `program` itself when comparing, for any other program, or when the driver
// refused the variant.
uint32_t ViewerProgramToDraw(uint32_t program, bool comparing, const TrackAProgramFacts& facts);

// True only when the full program (with the CDL stage) compiled at the first try.
bool ViewerCdlAvailable();

// What CompileViewerProgram compiled; empty texts before it ran.
const ViewerShaderSourceTexts& ViewerShaderSources();
