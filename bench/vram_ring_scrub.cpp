// Scrubbing a looped 1920 x 1080 clip of 24 frames held whole in the VRAM
// clip ring (each step looks the frame's texture up and binds it) against the
// viewer's upload of every frame again through the pixel upload ring. The
// scrub jumps 7 frames a step, so the upload side never meets the frame it
// just sent. Both sides end each step with glFinish and leave the frame's
// texture bound, ready to draw; the draw is the same for both and left out.
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_gl.h"
#include "bench/bench_harness.h"
#include "media/cache/vram_clip_ring.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int32_t kLoopFrames = 24;
constexpr int32_t kScrubStep = 7;
constexpr uint64_t kFrameBytes = static_cast<uint64_t>(kWidth) * kHeight * 4;
constexpr const char* kRateCounter = "frames_per_s";
constexpr const char* kRing = "scrub_from_vram_ring";
constexpr const char* kUpload = "scrub_by_upload";

// The clip's path as the frames' keys spell it.
const std::string& Clip() {
    static const std::string path = FrameID("/bench/loop.mov").path;
    return path;
}

FrameDataPtr LoopFrame(int32_t number) {
    auto frame = std::make_shared<FrameData>();
    frame->id = FrameID(Clip(), number);
    frame->width = kWidth;
    frame->height = kHeight;
    frame->state = kFrameStateReady;
    frame->filled = true;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(kFrameBytes);
    std::vector<uint8_t>& bytes = *frame->pixels;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + number * 13);
    frame->byte_size = static_cast<int64_t>(kFrameBytes);
    return frame;
}

const std::vector<FrameDataPtr>& Loop() {
    static const std::vector<FrameDataPtr> frames = [] {
        std::vector<FrameDataPtr> made;
        for (int32_t f = 0; f < kLoopFrames; ++f) made.push_back(LoopFrame(f));
        return made;
    }();
    return frames;
}

GLuint NewTexture(const void* pixels) { return benchgl::NewBoundTexture(kWidth, kHeight, GL_RGBA8, GL_RGBA, pixels); }

// The ring's GL calls on the bench's context, with room for the whole loop.
VramRingEnvironment RingEnvironment() {
    VramRingEnvironment env;
    env.budget = 1ull << 30;
    env.upload = [](const FrameData& frame) { return VramUpload{NewTexture(frame.pixels->data())}; };
    env.texture_bytes = [](const FrameData&) { return kFrameBytes; };
    env.delete_texture = [](uint32_t texture) { Gl().glDeleteTextures(1, &texture); };
    return env;
}

void Report(benchmark::State& state) {
    benchharness::KeepIterationRate(state, kRateCounter);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameBytes));
}

void ScrubFromRing(benchmark::State& state) {
    if (!benchgl::HaveContext(state)) return;
    const VramRingEnvironment env = RingEnvironment();
    VramClipRing ring;
    for (const FrameDataPtr& frame : Loop()) ring.Fill(frame, Clip(), 0, kLoopFrames, env);
    glFinish();
    if (!ring.filled) {
        state.SkipWithError("the ring did not take the whole loop");
        ring.ReleaseAll(env);
        return;
    }
    int32_t frame = 0;
    for (auto _ : state) {
        frame = (frame + kScrubStep) % kLoopFrames;
        const uint32_t texture = ring.TextureOf(Clip(), frame);
        if (texture == 0) {
            state.SkipWithError("a frame of the loop left the ring");
            break;
        }
        Gl().glBindTexture(GL_TEXTURE_2D, texture);
        glFinish();
    }
    ring.ReleaseAll(env);
    Report(state);
}

void ScrubByUpload(benchmark::State& state) {
    if (!benchgl::HaveContext(state)) return;
    GLuint texture = NewTexture(nullptr);
    PixelUploadRing upload;
    int32_t frame = 0;
    for (auto _ : state) {
        frame = (frame + kScrubStep) % kLoopFrames;
        benchgl::UploadThroughRing(upload, *Loop()[static_cast<size_t>(frame)]->pixels, kWidth, kHeight, GL_RGBA);
    }
    upload.Release();
    Gl().glDeleteTextures(1, &texture);
    Report(state);
}

void Summary(const benchmedia::RateCollector& rates, const benchharness::RunLoads&) {
    if (const double ratio = rates.RatioOf(kRing, kUpload); ratio > 0.0)
        std::printf("\nScrubbing a 24-frame loop: ring / re-upload = %.2f (goal >= 3.00: %s)\n", ratio,
                    benchharness::Verdict(ratio >= 3.0));
}

}  // namespace

int main(int argc, char** argv) {
    return benchharness::RunRates(
        argc, argv,
        {kRateCounter,
         [](std::string&) {
             Loop();  // the frames are made before either side is timed
             return true;
         },
         [] {
             benchharness::RegisterEach({{kRing, ScrubFromRing}, {kUpload, ScrubByUpload}},
                                        [](auto* measure) { measure->UseRealTime()->Unit(benchmark::kMillisecond); });
         },
         Summary});
}
