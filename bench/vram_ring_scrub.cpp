// Scrubbing a looped 1920 x 1080 clip of 24 frames held whole in the VRAM
// clip ring (each step looks the frame's texture up and binds it) against the
// viewer's upload of every frame again through the pixel upload ring. The
// scrub jumps 7 frames a step, so the upload side never meets the frame it
// just sent. Both sides end each step with glFinish and leave the frame's
// texture bound, ready to draw; the draw is the same for both and left out.
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_rates.h"
#include "media/cache/vram_clip_ring.h"
#include "viewer/gl_functions.h"
#include "viewer/pixel_upload_ring.h"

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

bool MakeContext() {
    static const bool made = [] {
        if (std::getenv("DISPLAY") == nullptr || !glfwInit()) return false;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        GLFWwindow* window = glfwCreateWindow(8, 8, "ring scrub bench", nullptr, nullptr);
        if (window == nullptr) return false;
        glfwMakeContextCurrent(window);
        LoadGlFunctions(glfwGetProcAddress);
        return true;
    }();
    return made;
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

GLuint NewTexture(const void* pixels) {
    GlFunctions& gl = Gl();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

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
    state.counters[kRateCounter] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFrameBytes));
}

void ScrubFromRing(benchmark::State& state) {
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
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
    if (!MakeContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    GLuint texture = NewTexture(nullptr);
    PixelUploadRing upload;
    int32_t frame = 0;
    for (auto _ : state) {
        frame = (frame + kScrubStep) % kLoopFrames;
        const std::vector<uint8_t>& pixels = *Loop()[static_cast<size_t>(frame)]->pixels;
        const bool staged = upload.Upload(pixels.data(), pixels.size());
        Gl().glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                             staged ? nullptr : pixels.data());
        if (staged) upload.Fence();
        Gl().glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glFinish();
    }
    upload.Release();
    Gl().glDeleteTextures(1, &texture);
    Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    Loop();  // the frames are made before either side is timed
    benchmark::RegisterBenchmark(kRing, ScrubFromRing)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kUpload, ScrubByUpload)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmedia::RateCollector rates(benchmedia::ConsoleOptions(), kRateCounter);
    if (!benchmedia::RunMeasures(&argc, argv, rates)) return 1;
    const double ring = rates.RateOf(kRing), upload = rates.RateOf(kUpload);
    if (ring > 0.0 && upload > 0.0)
        std::printf("\nScrubbing a 24-frame loop: ring / re-upload = %.2f (goal >= 3.00: %s)\n", ring / upload,
                    ring / upload >= 3.0 ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
