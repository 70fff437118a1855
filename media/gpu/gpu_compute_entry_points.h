#pragma once
// The OpenGL functions that the GPU compute paths (the `.kvbx` decoder's
// programs) call, looked up by name with the player's context current. Main
// thread only. Heavy: includes the OpenGL headers, so only .cpp files use it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>

#include "media/gpu/gl_proc_lookup.h"

// X(type, name) for each entry point, in the table's order.
#define DOVRANE_GPU_COMPUTE_ENTRY_POINTS(X)                \
    X(decltype(&::glGetIntegerv), glGetIntegerv)           \
    X(decltype(&::glGetError), glGetError)                 \
    X(PFNGLCREATESHADERPROC, glCreateShader)               \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)               \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)             \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                 \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)       \
    X(PFNGLDELETESHADERPROC, glDeleteShader)               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)             \
    X(PFNGLATTACHSHADERPROC, glAttachShader)               \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                 \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)               \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)     \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)             \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)   \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                   \
    X(PFNGLUNIFORM2UIPROC, glUniform2ui)                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                     \
    X(PFNGLCOPYBUFFERSUBDATAPROC, glCopyBufferSubData)     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                   \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)             \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                   \
    X(PFNGLBUFFERDATAPROC, glBufferData)                   \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)             \
    X(PFNGLGETBUFFERSUBDATAPROC, glGetBufferSubData)       \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)           \
    X(PFNGLDISPATCHCOMPUTEPROC, glDispatchCompute)         \
    X(PFNGLMEMORYBARRIERPROC, glMemoryBarrier)             \
    X(PFNGLBINDIMAGETEXTUREPROC, glBindImageTexture)       \
    X(decltype(&::glGenTextures), glGenTextures)           \
    X(decltype(&::glDeleteTextures), glDeleteTextures)     \
    X(decltype(&::glBindTexture), glBindTexture)           \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)             \
    X(decltype(&::glTexParameteri), glTexParameteri)       \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D)               \
    X(PFNGLTEXTUREVIEWPROC, glTextureView)                 \
    X(decltype(&::glGetTexImage), glGetTexImage)           \
    X(PFNGLGENQUERIESPROC, glGenQueries)                   \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)             \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                   \
    X(PFNGLENDQUERYPROC, glEndQuery)                       \
    X(PFNGLGETQUERYOBJECTUI64VPROC, glGetQueryObjectui64v) \
    X(PFNGLFENCESYNCPROC, glFenceSync)                     \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)           \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                   \
    X(decltype(&::glFinish), glFinish)                     \
    X(PFNGLCOPYIMAGESUBDATAPROC, glCopyImageSubData)

struct GpuComputeEntryPoints {
#define DOVRANE_GPU_COMPUTE_MEMBER(type, name) type name = nullptr;
    DOVRANE_GPU_COMPUTE_ENTRY_POINTS(DOVRANE_GPU_COMPUTE_MEMBER)
#undef DOVRANE_GPU_COMPUTE_MEMBER
};

inline constexpr std::size_t kGpuComputeEntryPointCount = 48;

// Fills every pointer of `table` through `lookup` and returns true only when
// all were found. Every name is looked up even after a miss, so the table
// holds whatever the context gives. A null lookup, or no current context
// (the window library reports its error), gives false.
bool LoadGpuComputeEntryPoints(GpuComputeEntryPoints& table, GlProcLookup lookup);

// A compiled shader's info log for an error line: empty for a length of 0 or
// 1; otherwise the log without its trailing NUL, at most its first 400
// characters. Any table with glGetShaderiv and glGetShaderInfoLog serves, as
// the planes converter, the compute programs and the viewer load their own.
template <class GlTable>
std::string ShaderInfoLog(const GlTable& gl, uint32_t shader) {
    constexpr std::size_t kShortLogChars = 400;
    GLint length = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    gl.glGetShaderInfoLog(shader, length, &written, log.data());
    log.resize(static_cast<std::size_t>(written >= 0 && written < length ? written : length));
    if (!log.empty() && log.back() == '\0') log.pop_back();
    if (log.size() > kShortLogChars) log.resize(kShortLogChars);
    return log;
}
