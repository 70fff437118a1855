#pragma once
// The OpenColorIO variant of the viewer program as the picture drawing sees
// it. OpenColorIO is not in the player yet: no variant is ever installed, and
// the drawing keeps the built-in colours. The colour-management work fills
// this record in when it arrives.
#include <cstdint>
#include <vector>

struct OcioGpuProgram {
    // One LUT of the view's stages, bound on its own unit (4 and up).
    struct LutTexture {
        int unit = 4;
        uint32_t target = 0;  // GL_TEXTURE_2D, GL_TEXTURE_3D…
        uint32_t texture = 0;
    };

    uint32_t program = 0;
    bool linked = false;
    std::vector<LutTexture> luts;

    // Built and linked: the drawing may use it.
    bool IsReady() const { return program != 0 && linked; }
};
