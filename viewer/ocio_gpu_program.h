#pragma once
// The OpenColorIO variant of the viewer program as the picture drawing sees
// it: the viewer program with the view's stages in place of the built-in
// conversions, and the LUT textures those stages sample. Made by
// MakeOcioGpuProgram (viewer/ocio_viewer_program.h), whose shared reference
// deletes the OpenGL objects with the last holder.
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/viewer_program_facts.h"

struct OcioGpuProgram {
    // One LUT of the view's stages, bound on its own unit (4 and up).
    struct LutTexture {
        int unit = 4;
        uint32_t target = 0;  // GL_TEXTURE_1D, GL_TEXTURE_2D or GL_TEXTURE_3D, as the stage declares it
        uint32_t texture = 0;
        std::string sampler;
    };

    uint32_t program = 0;
    uint32_t vertex_shader = 0;
    uint32_t fragment_shader = 0;
    bool linked = false;  // linked and its samplers bound
    std::string error;    // "the view's shader did not compile" after a failed link
    std::vector<LutTexture> luts;

    // The texts it was built from, and the lean variants made of them per set
    // of facts on screen (program 0: the driver refused that variant).
    struct Variant {
        ViewerProgramFacts facts;
        uint32_t program = 0;
    };
    std::string vertex_text;
    std::string fragment_text;
    std::vector<Variant> variants;

    // Built and linked: the drawing may use it.
    bool IsReady() const { return program != 0 && linked; }
};
