#pragma once
// Making the OpenColorIO variant of the viewer program: the view's stage texts
// go into the viewer's fragment text in place of its built-in conversions to
// and from linear ACEScg, each LUT gets a texture unit from 4 up, and the
// program is compiled, linked and its LUTs uploaded. Main thread, with the
// window's context current.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colour/ocio_display_stages.h"
#include "foundation/debug_log.h"
#include "viewer/ocio_gpu_program.h"

// The fragment text with the stages in; empty with `error` set when one of the
// anchors (the four conversion lines and the first function calling them) is not there exactly once.
std::string ComposeOcioShader(std::string_view fragment_template, const OcioStageText (&stages)[4], std::string& error);

struct OcioLutBinding {
    std::string sampler;
    int32_t unit = 4;
};

// Units 4, 5, … for the samplers in order; empty with `error` set when the card
// has too few units, a sampler has no name or two share one.
std::vector<OcioLutBinding> CheckOcioLutSamplers(const std::vector<std::string>& samplers, int32_t texture_units,
                                                 std::string& error);

// Compiles and links the variant and uploads its LUTs. The result is ready
// (IsReady) or carries its error; the compiler's own words go to `log` with
// the folders taken out. The last reference deletes its OpenGL objects.
std::shared_ptr<OcioGpuProgram> MakeOcioGpuProgram(std::string_view vertex_text, std::string_view fragment_text,
                                                   const std::vector<OcioLutData>& luts,
                                                   const std::vector<OcioLutBinding>& bindings, const LogSink& log);

// The program that draws a picture with `ocio` ready: a variant with `facts`
// fixed in its text, its LUT samplers on the same units, made at its first use
// per set of facts (main thread, context current); `ocio.program` when the
// driver refused the variant.
uint32_t OcioProgramToDraw(OcioGpuProgram& ocio, const ViewerProgramFacts& facts);

// GL_MAX_TEXTURE_IMAGE_UNITS of the current context, read once.
int32_t CardTextureUnits();
