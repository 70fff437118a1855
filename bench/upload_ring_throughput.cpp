// The viewer's upload of a 1920 x 1080 RGB frame through the pixel upload
// ring (two pixel-unpack buffers used in turn, then a sub-image update from
// the bound buffer) against a per-frame glTexImage2D straight from memory,
// side by side on the display's OpenGL. Run under xvfb-run; each iteration
// ends with glFinish, so both sides pay for the whole transfer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_gl.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

std::vector<uint8_t> Frame(int seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
}

// The two frames sent in turn, so that no upload meets the bytes it just sent.
struct FramePair {
    std::vector<uint8_t> frames[2] = {Frame(1), Frame(2)};
    GLuint texture = benchgl::NewBoundTexture(kWidth, kHeight, GL_RGB8, GL_RGB, nullptr);
    int next = 0;

    ~FramePair() { Gl().glDeleteTextures(1, &texture); }
    FramePair(const FramePair&) = delete;
    FramePair& operator=(const FramePair&) = delete;
    FramePair() = default;

    const std::vector<uint8_t>& Next() { return frames[next++ & 1]; }
    void Report(benchmark::State& state) const {
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frames[0].size()));
    }
};

void BM_PerFrameTexImage(benchmark::State& state) {
    if (!benchgl::HaveContext(state)) return;
    FramePair pair;
    for (auto _ : state) {
        Gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, pair.Next().data());
        glFinish();
    }
    pair.Report(state);
}

void BM_PixelUploadRing(benchmark::State& state) {
    if (!benchgl::HaveContext(state)) return;
    FramePair pair;
    PixelUploadRing ring;
    for (auto _ : state) benchgl::UploadThroughRing(ring, pair.Next(), kWidth, kHeight, GL_RGB);
    ring.Release();
    pair.Report(state);
}

BENCHMARK(BM_PerFrameTexImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelUploadRing)->Unit(benchmark::kMillisecond);

}  // namespace
