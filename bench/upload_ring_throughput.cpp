// The viewer's upload of a 1920 x 1080 RGB frame through the pixel upload
// ring (two pixel-unpack buffers used in turn, then a sub-image update from
// the bound buffer) against a per-frame glTexImage2D straight from memory,
// side by side on the display's OpenGL. Run under xvfb-run; each iteration
// ends with glFinish, so both sides pay for the whole transfer.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <vector>

#include "viewer/gl_functions.h"
#include "viewer/pixel_upload_ring.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

bool MakeContext() {
    static const bool made = [] {
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) return false;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(8, 8, "upload bench", nullptr, nullptr);
        if (window == nullptr) return false;
        glfwMakeContextCurrent(window);
        LoadGlFunctions(glfwGetProcAddress);
        return true;
    }();
    return made;
}

std::vector<uint8_t> Frame(int seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

GLuint Texture() {
    GlFunctions& gl = Gl();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

void BM_PerFrameTexImage(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const std::vector<uint8_t> frames[2] = {Frame(1), Frame(2)};
    GLuint texture = Texture();
    int i = 0;
    for (auto _ : state) {
        Gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                          frames[i++ & 1].data());
        glFinish();
    }
    Gl().glDeleteTextures(1, &texture);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frames[0].size()));
}

void BM_PixelUploadRing(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const std::vector<uint8_t> frames[2] = {Frame(1), Frame(2)};
    GLuint texture = Texture();
    PixelUploadRing ring;
    int i = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& frame = frames[i++ & 1];
        const bool staged = ring.Upload(frame.data(), frame.size());
        Gl().glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE,
                             staged ? nullptr : frame.data());
        if (staged) ring.Fence();
        Gl().glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glFinish();
    }
    ring.Release();
    Gl().glDeleteTextures(1, &texture);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frames[0].size()));
}

BENCHMARK(BM_PerFrameTexImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelUploadRing)->Unit(benchmark::kMillisecond);

}  // namespace
