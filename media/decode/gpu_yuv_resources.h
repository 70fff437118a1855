#pragma once
// The OpenGL objects of the GPU YUV conversion: its shader programs, the
// textures of the frame planes it converts and its two upload buffers, and
// their release when the conversion stops or the context goes away.
#include <array>
#include <cstdint>
#include <vector>

#include "media/decode/gpu_gl_helpers.h"
#include "media/decode/gpu_yuv_layout.h"

struct GpuYuvProgramSlot {
    uint32_t program = 0;
    std::array<int32_t, 8> uniforms{-1, -1, -1, -1, -1, -1, -1, -1};  // -1: not looked up
};

struct GpuYuvPlaneGroup {
    std::array<uint32_t, 4> textures{};
    GpuYuvHeader header;  // of the frame whose planes the textures hold
};

struct GpuYuvUploadSlot {
    uint32_t buffer = 0;
    void* mapped = nullptr;
    void* fence = nullptr;  // GLsync
    uint64_t bytes = 0;
};

struct GpuYuvResources {
    std::array<GpuYuvProgramSlot, 3> programs;
    std::vector<GpuYuvPlaneGroup> plane_groups;
    std::array<GpuYuvUploadSlot, 2> uploads;
    bool initialised = false;
};

// Deletes every program, plane texture, fence and upload buffer that exists
// and resets each slot (ids 0, uniforms -1, headers to a fresh header,
// upload slots emptied); clears the initialised flag. Objects whose delete
// entry is missing are forgotten without a call. Runs on the context's thread.
void ReleaseGpuYuvResources(GpuYuvResources& resources, const GlCalls& gl);
