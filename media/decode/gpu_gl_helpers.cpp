/*
 * Grows a shader-storage buffer on demand and reads timer queries through the caller's table of
 * OpenGL entries.
 */
#include "media/decode/gpu_gl_helpers.h"

#include <limits>

bool EnsureShaderStorageBuffer(uint32_t& buffer, uint64_t& capacity_bytes, uint64_t wanted_bytes, const GlCalls& gl) {
    // Storage never shrinks: asking for 100 bytes with 400 recorded keeps the 400.
    if (buffer != 0 && capacity_bytes >= wanted_bytes) return true;
    if (!gl.bind_buffer || !gl.buffer_data || (buffer == 0 && !gl.gen_buffers)) return false;
    // A larger value would turn negative in the signed size passed to buffer_data.
    if (wanted_bytes > static_cast<uint64_t>(std::numeric_limits<intptr_t>::max())) return false;
    if (buffer == 0) {
        gl.gen_buffers(1, &buffer);
        if (buffer == 0) return false;
    }
    gl.bind_buffer(kGlShaderStorageBuffer, buffer);
    // Replaces the old storage, so earlier contents are lost and the new ones are undefined until
    // written.
    gl.buffer_data(kGlShaderStorageBuffer, static_cast<intptr_t>(wanted_bytes), nullptr, kGlDynamicDraw);
    gl.bind_buffer(kGlShaderStorageBuffer, 0);
    capacity_bytes = wanted_bytes;
    return true;
}

double GpuTimerQueryMs(uint32_t query, const GlCalls& gl) {
    if (!gl.get_query_object_ui64v) return 0.0;
    uint64_t nanoseconds = 0;
    gl.get_query_object_ui64v(query, kGlQueryResult, &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e6;
}
