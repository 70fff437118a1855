#pragma once
// Small OpenGL steps of the GPU decode and GPU YUV conversion paths. They call
// OpenGL through a table the viewer's function loader fills; an entry the
// driver did not give stays empty and its step is skipped. Every function
// here runs on the thread that owns the OpenGL context.
#include <cstdint>
#include <functional>

// The OpenGL entry points these paths use, with OpenGL's own argument types
// (GLsizei = int32_t, GLuint and GLenum = uint32_t, GLsizeiptr = intptr_t,
// GLsync = void*).
struct GlCalls {
    std::function<void(int32_t count, uint32_t* buffers)> gen_buffers;
    std::function<void(uint32_t target, uint32_t buffer)> bind_buffer;
    std::function<void(uint32_t target, intptr_t size, const void* data, uint32_t usage)> buffer_data;
    std::function<void(uint32_t query, uint32_t name, uint64_t* value)> get_query_object_ui64v;
    std::function<void(uint32_t program)> delete_program;
    std::function<void(int32_t count, const uint32_t* textures)> delete_textures;
    std::function<void(int32_t count, const uint32_t* buffers)> delete_buffers;
    std::function<void(void* sync)> delete_sync;
};

inline constexpr uint32_t kGlShaderStorageBuffer = 0x90D2;
inline constexpr uint32_t kGlDynamicDraw = 0x88E8;
inline constexpr uint32_t kGlQueryResult = 0x8866;

// Makes `buffer` a shader-storage buffer of exactly `wanted_bytes`, unless it
// already exists with a recorded capacity of at least that: generates it when
// it is 0, binds it, gives it fresh storage (no data, dynamic draw), unbinds
// it and records the new capacity. False, with nothing changed, when the
// entries it needs are missing or `wanted_bytes` does not fit OpenGL's size.
bool EnsureShaderStorageBuffer(uint32_t& buffer, uint64_t& capacity_bytes, uint64_t wanted_bytes, const GlCalls& gl);

// The time a timer query measured, in milliseconds; waits for the result.
// 0 when the entry is missing.
double GpuTimerQueryMs(uint32_t query, const GlCalls& gl);
