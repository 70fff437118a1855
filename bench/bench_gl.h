#pragma once
// The OpenGL the viewer's benchmarks draw with: a hidden window's context,
// made once for the whole program, and the viewer's way of sending a frame
// through its pixel upload ring.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "viewer/gl_functions.h"
#include "viewer/pixel_upload_ring.h"

namespace benchgl {

// True once the context is current; else the measure is skipped, saying why.
inline bool HaveContext(benchmark::State& state) {
    static const bool made = [] {
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) return false;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(8, 8, "bench", nullptr, nullptr);
        if (window == nullptr) return false;
        glfwMakeContextCurrent(window);
        LoadGlFunctions(glfwGetProcAddress);
        return true;
    }();
    if (!made) state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return made;
}

// A new bound texture of `width` x `height` in `internal` (GL_RGB8 or
// GL_RGBA8) from `pixels` of `format`, or with its texels unset when null.
inline GLuint NewBoundTexture(int width, int height, GLint internal, GLenum format, const void* pixels) {
    GlFunctions& gl = Gl();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

// One frame into the bound texture through `ring`, as the viewer sends it
// (from memory when the ring has no buffer free), waited for to the end.
inline void UploadThroughRing(PixelUploadRing& ring, const std::vector<uint8_t>& pixels, int width, int height,
                              GLenum format) {
    const bool staged = ring.Upload(pixels.data(), pixels.size());
    Gl().glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                         staged ? nullptr : pixels.data());
    if (staged) ring.Fence();
    Gl().glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glFinish();
}

}  // namespace benchgl
