// The card's `.kvbx` decoder on Mesa (xvfb-run): pictures the codec writes,
// decoded by the compute programs, read back and held against the codec's
// own CPU decode of the same file.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "codec/kvor_gpu_job.h"
#include "codec/kvor_half.h"
#include "codec/kvor_reader.h"
#include "codec/kvor_writer.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/gpu/kvor_gpu_compute.h"
#include "media/cache/vram_clip_ring.h"
#include "tests/media/gpu/hidden_gl_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

struct Picture {
    std::string path;
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> cpu;  // the codec's decode, RGB halves
};

// Writes a picture, then reads the file back through the codec, so that cpu already includes the
// coding loss and the tests compare decoder with decoder rather than with the source pixels. Every
// check is an EXPECT because ASSERT needs a function returning void.
Picture WritePicture(const testsupport::TempDir& dir, uint32_t width, uint32_t height, uint32_t tile,
                     const char* name = "shot.kvbx") {
    kvor::KvorWriter writer(width, height, tile);
    const uint32_t beauty = writer.addLayer("beauty", 3, 1, 0, 4);
    std::vector<uint8_t> pixels(size_t{width} * height * 6);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 3; ++c) {
                // Smooth ramps with some texture: every band and sign shows up.
                const float v = 0.01f * static_cast<float>(x + 2 * c) + 0.004f * static_cast<float>(y) +
                                0.05f * static_cast<float>((x * 7 + y * 3 + c) % 11) - 0.1f;
                const uint16_t h = kvor::kvorFloatToHalf(v);
                std::memcpy(&pixels[((size_t{y} * width + x) * 3 + c) * 2], &h, 2);
            }
    EXPECT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
    Picture picture{(dir / name).string(), width, height, {}};
    EXPECT_EQ(writer.writeToFile(picture.path), KvorResult::Ok);
    kvor::KvorReader reader;
    EXPECT_EQ(reader.openFile(picture.path), KvorResult::Ok);
    picture.cpu.resize(size_t{width} * height * 3);
    EXPECT_EQ(reader.readAov(beauty, 0, {reinterpret_cast<uint8_t*>(picture.cpu.data()), picture.cpu.size() * 2}),
              KvorResult::Ok);
    return picture;
}

// Halves as ordered integers, so that a difference counts representable steps.
int Ordered(uint16_t h) { return (h & 0x8000) != 0 ? -(h & 0x7FFF) : (h & 0x7FFF); }

// Gives a test its own hidden window with a current OpenGL context, and a compute_ whose objects
// live in that context. Tests that have no display or no 4.5 context end with window_ null, which
// is what TearDown and the derived fixture look at.
class KvorGpuComputeOnMesa : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            SKIP_MISSING() << "needs a display: the OpenGL tests run under xvfb-run";
        previous_ = glfwGetCurrentContext();
        window_ = OpenHiddenGlWindow("kvbx compute tests");
        ASSERT_NE(window_, nullptr) << "no OpenGL 4.5 context on this display";
        glfwMakeContextCurrent(window_);
    }
    // googletest calls TearDown even when SetUp skipped or failed, hence the null check. The
    // compute objects go while their context is still current; then the former context comes back
    // and the window is destroyed.
    void TearDown() override {
        if (window_ == nullptr) return;
        compute_.Release();
        glfwMakeContextCurrent(previous_);
        glfwDestroyWindow(window_);
    }

    // The target has to state the texture's real size: glGetTexImage writes the whole of level 0,
    // and the vector is sized from target.width and target.height at four halves a pixel.
    std::vector<uint16_t> ReadBack(const KvorGpuTarget& target) {
        std::vector<uint16_t> rgba(size_t{target.width} * target.height * 4);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_HALF_FLOAT, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return rgba;
    }

    KvorGpuCompute compute_;
    GLFWwindow* window_ = nullptr;
    GLFWwindow* previous_ = nullptr;
};

TEST_F(KvorGpuComputeOnMesa, APictureDecodesOnTheCardAsTheCodecDecodesItOnTheProcessor) {
    testsupport::TempDir dir;
    const Picture picture = WritePicture(dir, 200, 130, 64);  // partial last tiles
    kvor::KvbxGpuJob job;
    ASSERT_EQ(kvor::PrepareKvbxGpuJob(picture.path, 0, {}, nullptr, job), 0);
    // The view points into blob instead of holding a copy, so blob has to live until the decode is
    // done.
    std::vector<uint8_t> blob;
    WriteKvorGpuBlob(job, picture.path, 0, false, 1.0f, blob);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header));

    ASSERT_TRUE(compute_.Build(glfwGetProcAddress)) << compute_.error;
    ASSERT_TRUE(compute_.Decode(view, compute_.output, false, 1.0f)) << compute_.error;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Decode returning true doesn't tell whether the shaders met a damaged code-block; they record
    // that in the status buffer, whose first word is checked here.
    uint32_t broken[4] = {};
    compute_.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, compute_.status_buffer);
    compute_.gl.glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(broken), broken);
    compute_.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    EXPECT_EQ(broken[0], 0u) << "no code-block is broken";

    const std::vector<uint16_t> gpu = ReadBack(compute_.output);
    int worst = 0, off = 0;
    for (size_t p = 0; p < size_t{picture.width} * picture.height; ++p) {
        for (int c = 0; c < 3; ++c) {
            // Ordered turns sign and magnitude into a plain integer, so 0x0001 and 0x8001, the
            // smallest values either side of zero, are 2 apart and not 32768. A difference of 1 is
            // one representable step.
            const int d = std::abs(Ordered(gpu[p * 4 + c]) - Ordered(picture.cpu[p * 3 + c]));
            if (d > 1 && off++ < 5)
                ADD_FAILURE() << "pixel " << p % picture.width << "," << p / picture.width << " channel " << c
                              << ": card " << std::hex << gpu[p * 4 + c] << " processor " << picture.cpu[p * 3 + c];
            worst = std::max(worst, d);
        }
        EXPECT_EQ(gpu[p * 4 + 3], 0x3C00) << "opaque";
        // Stops at the first pixel that isn't opaque, or a wrong alpha could report up to 26,000
        // failures.
        if (gpu[p * 4 + 3] != 0x3C00) break;
    }
    EXPECT_LE(worst, 1) << off << " samples differ by more than one half code";
    std::set<uint16_t> shades(gpu.begin(), gpu.end());
    EXPECT_GT(shades.size(), 500u) << "a picture, not a flat field";
}

TEST_F(KvorGpuComputeOnMesa, DecodesAreTimedOnTheCardAndTheQueriesGoWithTheRelease) {
    testsupport::TempDir dir;
    const Picture picture = WritePicture(dir, 64, 64, 64);
    kvor::KvbxGpuJob job;
    ASSERT_EQ(kvor::PrepareKvbxGpuJob(picture.path, 0, {}, nullptr, job), 0);
    std::vector<uint8_t> blob;
    WriteKvorGpuBlob(job, picture.path, 0, false, 1.0f, blob);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header));
    ASSERT_TRUE(compute_.Build(glfwGetProcAddress)) << compute_.error;
    EXPECT_EQ(compute_.timer_queries[0], 0u) << "made at the first timed decode";
    // There are five queries in rotation and seven decodes: the sixth and seventh begin the first
    // two again, so five results are left to read.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(compute_.Decode(view, compute_.output, false, 1.0f)) << compute_.error;
    EXPECT_FALSE(compute_.timer_running);
    glFinish();
    EXPECT_EQ(compute_.ReadTimers(), 5u) << "the two oldest were begun again before they were read";
    EXPECT_GT(compute_.last_decode_ns, 0u);
    EXPECT_EQ(compute_.ReadTimers(), 0u);

    // A failure inside a timed decode ends its query, so the next one can begin.
    compute_.BeginTimer();
    EXPECT_FALSE(compute_.Fail("out of memory"));
    EXPECT_EQ(compute_.error, "allocation failed: out of memory");
    EXPECT_FALSE(compute_.timer_running);
    ASSERT_TRUE(compute_.Decode(view, compute_.output, false, 1.0f));
    // Beginning a query while one is active on the same target raises GL_INVALID_OPERATION, so a
    // timer left running by Fail would show up here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Copied first, because Release sets the array back to zeros and the old names are needed to
    // ask OpenGL about them.
    const std::array<GLuint, 5> queries = compute_.timer_queries;
    compute_.Release();
    const auto isQuery = reinterpret_cast<PFNGLISQUERYPROC>(glfwGetProcAddress("glIsQuery"));
    ASSERT_NE(isQuery, nullptr);
    for (GLuint query : queries) EXPECT_FALSE(isQuery(query)) << query;
    EXPECT_EQ(compute_.timer_queries, (std::array<GLuint, 5>{}));
    compute_.Release();  // a second release deletes nothing
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The blob carries picture.path, and the processor's fallback opens the file by it, so the
// temporary folder has to outlive the uploads.
std::vector<uint8_t> BlobOf(const Picture& picture, float scale = 1.0f) {
    kvor::KvbxGpuJob job;
    EXPECT_EQ(kvor::PrepareKvbxGpuJob(picture.path, 0, {}, nullptr, job), 0);
    std::vector<uint8_t> blob;
    WriteKvorGpuBlob(job, picture.path, 0, false, scale, blob);
    return blob;
}

// The decoder under test is one object for the whole process, so its state, its hooks and the
// preference are set before a test and put back afterwards; otherwise one test's failures would
// carry into the next.
class KvorGpuDecoderOnMesa : public KvorGpuComputeOnMesa {
protected:
    void SetUp() override {
        KvorGpuComputeOnMesa::SetUp();
        // A skip or a failed ASSERT in the base SetUp ends just that function, so the missing
        // window has to be checked again before any OpenGL call.
        if (window_ == nullptr) return;
        InstallGlProcLookup(glfwGetProcAddress);
        detail::ResetKvbxGpuDecoderForTest();
        KvorGpuDecoderHooks& hooks = TheKvorGpuDecoder().hooks;
        hooks.drop_decoded_frames = [this] { ++drops_; };
        hooks.release_ring_textures = [] {};
        // Answers with a flat picture instead of decoding: 0x3C3C is a half of about 1.06, which
        // tells a texture filled by this path from one the card filled. The processor's worker
        // calls it, so a test that gets this far sets cpu_width_ and cpu_height_ before its first
        // upload.
        hooks.decode_on_cpu = [this](const std::string&, uint32_t, float, bool, std::vector<uint8_t>& rgba, int32_t& w,
                                     int32_t& h) {
            if (!cpu_decodes_) return false;
            w = cpu_width_;
            h = cpu_height_;
            rgba.assign(size_t(w) * h * 8, 0x3C);  // every half 0x3C3C
            return true;
        };
        GpuDecode().kvor_gpu_decode.store(true);
        // As the viewer makes its textures: one level, so no mipmapped filter.
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The decoder lets go of its OpenGL objects while the context is current, so the base
    // TearDown, which destroys the window, comes last.
    void TearDown() override {
        if (window_ != nullptr) {
            ReleaseKvbxGpuDecoder();
            detail::ResetKvbxGpuDecoderForTest();
            // The hooks capture this fixture and locals of the test, which are gone by the next
            // test.
            TheKvorGpuDecoder().hooks = {};
            GpuDecode().kvor_gpu_decode.store(false);
            glDeleteTextures(1, &texture_);
        }
        KvorGpuComputeOnMesa::TearDown();
    }

    // The request points at the blob's bytes without owning them, so the blob must stay alive and
    // unchanged during the call. storage_missing is true because texture_ has a name but no pixel
    // storage at first.
    KvorGpuUploadRequest Request(const std::vector<uint8_t>& blob, int32_t w, int32_t h) const {
        KvorGpuUploadRequest request;
        request.blob = blob.data();
        request.size = blob.size();
        request.texture = texture_;
        request.width = w;
        request.height = h;
        request.storage_missing = true;
        return request;
    }

    // Asks again until the processor's worker has finished (the viewer asks every tick).
    bool UploadOnceTheWorkerIsDone(const KvorGpuUploadRequest& request) {
        for (int i = 0; i < 200; ++i) {
            if (TheKvorGpuDecoder().UploadFrame(request)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    KvorGpuTarget Destination(int32_t w, int32_t h) const {
        KvorGpuTarget t;
        t.texture = texture_;
        t.width = static_cast<GLuint>(w);
        t.height = static_cast<GLuint>(h);
        return t;
    }

    GLuint texture_ = 0;
    int drops_ = 0;
    bool cpu_decodes_ = true;
    int32_t cpu_width_ = 0, cpu_height_ = 0;
};

TEST_F(KvorGpuDecoderOnMesa, AFrameGoesIntoItsTextureAndTheStatusReadBackFindsNothingBroken) {
    testsupport::TempDir dir;
    const Picture picture = WritePicture(dir, 200, 130, 64);
    const std::vector<uint8_t> blob = BlobOf(picture);
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    // The first Tick builds the compute programs and moves the decoder to ready; before it,
    // UploadFrame doesn't try the card.
    decoder.Tick();
    ASSERT_EQ(decoder.state.load(), kKvorGpuReady) << decoder.reason;
    EXPECT_EQ(drops_, 1) << "frames decoded meanwhile come back through the card";
    std::vector<uint64_t> room;
    decoder.hooks.make_ring_room = [&room](uint64_t bytes) { room.push_back(bytes); };
    ASSERT_TRUE(decoder.UploadFrame(Request(blob, 200, 130))) << decoder.reason;
    EXPECT_EQ(decoder.frames_gpu.load(), 1u);
    // The ring made room for the first frame's working set: uploads of three
    // frames, a batch's coefficients (12 tiles of 64 x 64 x 3) and the targets.
    ASSERT_EQ(room.size(), 1u);
    // The lower bound is 1,179,648 + 424,224 + 884,763 = 2,488,635 bytes. The first term is 12
    // tiles of 64 * 64 * 3 = 12,288 coefficients at 8 bytes. It is a bound and not the exact
    // figure, so the buffers may grow without a change here.
    EXPECT_GT(room[0], uint64_t{8} * 12288 * 12 + 16 * (200 * 130 + 514) + 3 * 294921);
    ASSERT_TRUE(decoder.UploadFrame(Request(blob, 200, 130)));
    EXPECT_EQ(room.size(), 1u) << "asked only before a frame larger than any so far";
    const std::vector<uint16_t> shown = ReadBack(Destination(200, 130));
    for (size_t p = 0; p < size_t{200} * 130; p += 97)
        EXPECT_LE(std::abs(Ordered(shown[p * 4]) - Ordered(picture.cpu[p * 3])), 1) << p;
    EXPECT_GT(decoder.vram_in_use, 8192u);
    for (int i = 0; i < 3; ++i) decoder.Tick();  // fence placed, then read once signalled
    // With the card idle the fence is surely signalled, so the Tick after this reads the status.
    // Without it the zero below could just mean that nothing had been read yet.
    glFinish();
    decoder.Tick();
    EXPECT_EQ(decoder.state.load(), kKvorGpuReady);
    EXPECT_EQ(decoder.failed_codeblocks.load(), 0u);
}

TEST_F(KvorGpuDecoderOnMesa, ThreeCardFailuresInARowHandTheWorkToTheProcessorUntilTheNextStart) {
    testsupport::TempDir dir;
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    decoder.Tick();
    ASSERT_EQ(decoder.state.load(), kKvorGpuReady) << decoder.reason;
    // The request and the processor's picture are 65 wide while the files are 64, so the card
    // fails on the size and the processor succeeds.
    cpu_width_ = 65;
    cpu_height_ = 64;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "shot" + std::to_string(i) + ".kvbx";
        const std::vector<uint8_t> blob = BlobOf(WritePicture(dir, 64, 64, 64, name.c_str()));
        // A frame whose size is not the decoded picture's fails on the card;
        // the processor's worker then puts it in place.
        const KvorGpuUploadRequest request = Request(blob, 65, 64);
        EXPECT_FALSE(decoder.UploadFrame(request)) << "the texture keeps its picture meanwhile";
        EXPECT_TRUE(UploadOnceTheWorkerIsDone(request));
        EXPECT_EQ(ReadBack(Destination(65, 64))[0], 0x3C3C);
    }
    // Three, though UploadFrame was called more often: asking again for a pending frame doesn't
    // count as another fallback.
    EXPECT_EQ(decoder.fallbacks.load(), 3u);
    EXPECT_EQ(decoder.state.load(), kKvorGpuDisabled);
    EXPECT_FALSE(KvbxGpuUsable());
    EXPECT_EQ(decoder.reason,
              "three GPU decode failures in a row (texture size differs from the decoded frame): the CPU decodes from "
              "now on");
    decoder.Tick();
    EXPECT_EQ(decoder.compute, nullptr);
    EXPECT_EQ(drops_, 2);
    // Switching the preference off and on again doesn't bring the card back once failures have
    // disabled it. In these tests the reset in SetUp takes the place of a new start.
    GpuDecode().kvor_gpu_decode.store(false);
    decoder.Tick();
    GpuDecode().kvor_gpu_decode.store(true);
    decoder.Tick();
    EXPECT_EQ(decoder.state.load(), kKvorGpuDisabled) << "until the program starts again";
}

TEST_F(KvorGpuDecoderOnMesa, AnotherFramesFallbackAskedWhileOneDecodesWaitsItsTurnWithoutHoldingTheCaller) {
    testsupport::TempDir dir;
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    decoder.Tick();
    ASSERT_EQ(decoder.state.load(), kKvorGpuReady) << decoder.reason;
    cpu_width_ = 65;
    cpu_height_ = 64;
    const std::vector<uint8_t> first = BlobOf(WritePicture(dir, 64, 64, 64, "first.kvbx"));
    const std::vector<uint8_t> second = BlobOf(WritePicture(dir, 64, 64, 64, "second.kvbx"));
    // The first frame's decode on the processor holds until the gate opens.
    std::promise<void> open;
    // std::function needs a callable that can be copied, and a plain future can't be; a
    // shared_future can, and its wait works through the lambda's const copy.
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<int> calls{0};
    // Kept as a copy: the replacement below would otherwise call itself.
    auto decode = decoder.hooks.decode_on_cpu;
    decoder.hooks.decode_on_cpu = [&, gate](const std::string& p, uint32_t l, float s, bool a, std::vector<uint8_t>& px,
                                            int32_t& w, int32_t& h) {
        if (calls++ == 0) gate.wait();
        return decode(p, l, s, a, px, w, h);
    };
    EXPECT_FALSE(decoder.UploadFrame(Request(first, 65, 64)));
    // Waits up to ten seconds for the worker to enter the first decode; a second request sent
    // earlier might not find it busy.
    for (int i = 0; i < 1000 && calls.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(calls.load(), 1);
    // The viewer asks for the next frame while the first still decodes: the
    // answer comes at once rather than after a wait on the first decode.
    std::promise<bool> answered;
    std::future<bool> answer = answered.get_future();
    // Asked from another thread so that, if UploadFrame did block on the first decode, the test
    // would notice after ten seconds instead of hanging.
    std::thread asking([&] { answered.set_value(decoder.UploadFrame(Request(second, 65, 64))); });
    const bool came = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The gate opens before the join and before the ASSERT: a blocked caller could never finish
    // otherwise, and leaving the test with a joinable thread would end the process.
    open.set_value();
    asking.join();
    ASSERT_TRUE(came);
    EXPECT_FALSE(answer.get()) << "the texture keeps its picture meanwhile";
    EXPECT_TRUE(UploadOnceTheWorkerIsDone(Request(second, 65, 64)));
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(KvorGpuDecoderOnMesa, FramesNeitherPathDecodesCountThreeTimesThenDisable) {
    // No compute context yet: the card does not try, so only the screen failures count.
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    cpu_decodes_ = false;
    testsupport::TempDir dir;
    const std::vector<uint8_t> blob = BlobOf(WritePicture(dir, 64, 64, 64));
    // A blob naming a folder: the processor's worker opens regular files only.
    kvor::KvbxGpuJob job;
    // The job comes from a real file, so the blob is valid in everything but its path, which names
    // the folder.
    ASSERT_EQ(kvor::PrepareKvbxGpuJob(dir.Path().string() + "/shot.kvbx", 0, {}, nullptr, job), 0);
    std::vector<uint8_t> folder;
    WriteKvorGpuBlob(job, dir.Path().string(), 0, false, 1.0f, folder);
    cpu_decodes_ = true;
    int cpu_calls = 0;
    auto decode = TheKvorGpuDecoder().hooks.decode_on_cpu;
    TheKvorGpuDecoder().hooks.decode_on_cpu = [&](const std::string& p, uint32_t l, float s, bool a,
                                                  std::vector<uint8_t>& px, int32_t& w, int32_t& h) {
        ++cpu_calls;
        return decode(p, l, s, a, px, w, h);
    };
    // The worker finds out on its own thread that the path can't be opened, so the request is
    // repeated until the first failure is counted.
    for (int i = 0; i < 200 && decoder.screen_failures[0] == 0; ++i) {
        EXPECT_FALSE(decoder.UploadFrame(Request(folder, 64, 64)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(decoder.screen_failures[0], 1);
    EXPECT_EQ(cpu_calls, 0);
    std::vector<uint8_t> damaged = blob;
    damaged[0] = 'X';  // refused by the blob's reader: no path for the processor either
    // A blob that can't be parsed fails at once, with no worker to wait for, so two requests bring
    // the count from 1 to 3.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(decoder.UploadFrame(Request(damaged, 64, 64)));
    EXPECT_EQ(decoder.reason,
              "three frames on screen neither the GPU nor the CPU decoded: the CPU decodes from now on");
    EXPECT_EQ(decoder.state.load(), kKvorGpuDisabled);
    EXPECT_EQ(ReadBack(Destination(64, 64))[5], 0) << "a texture given storage just now is cleared";
}

TEST_F(KvorGpuDecoderOnMesa, AFrameTheRingHoldsAtItsScaleIsCopiedNotDecodedAgain) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> blob = BlobOf(WritePicture(dir, 128, 64, 64), 0.5f);  // shown at 64 x 32
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    decoder.Tick();
    ASSERT_EQ(decoder.state.load(), kKvorGpuReady) << decoder.reason;
    std::vector<uint64_t> room;
    decoder.hooks.make_ring_room = [&room](uint64_t bytes) { room.push_back(bytes); };

    GLuint ringTexture = 0;
    glGenTextures(1, &ringTexture);
    glBindTexture(GL_TEXTURE_2D, ringTexture);  // as the ring makes its textures
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, 64, 32, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    constexpr uint64_t kEntryBytes = 64 * 32 * 8;
    EXPECT_FALSE(decoder.DecodeToRingTexture(blob.data(), blob.size(), ringTexture, 64, 64, kEntryBytes));
    EXPECT_EQ(decoder.compute->consecutive_failures, 1) << "ring decodes count as the viewer's do";
    // Taken before the decode that succeeds, which raises vram_in_use as its buffers grow; the
    // room asked for is worked out from this earlier figure.
    const uint64_t held = decoder.vram_in_use;  // the fixed buffers
    ASSERT_TRUE(decoder.DecodeToRingTexture(blob.data(), blob.size(), ringTexture, 64, 32, kEntryBytes))
        << decoder.reason;
    // A success sets the count back to 0, so just failures in a row lead to the switch to the
    // processor.
    EXPECT_EQ(decoder.compute->consecutive_failures, 0);
    EXPECT_EQ(decoder.frames_gpu.load(), 1u);
    EXPECT_EQ(decoder.fallbacks.load(), 0u) << "a ring decode has no processor fallback";
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header));
    ASSERT_FALSE(room.empty());
    EXPECT_EQ(room.back(), KvorGpuWorkingSetBytes(view, decoder.batch_cap.load()) - held + kEntryBytes)
        << "room for what the decoder may grow by and for the ring's texture";

    VramTexture entry{ringTexture, 0.5f, kEntryBytes, 64, 32, kGlHalfFloat, kFrameKindGpuOwnFormat};
    // Captures entry by reference, so the changes made in the loop below reach the decoder without
    // a new hook. An empty VramTexture means that the ring doesn't hold the frame.
    decoder.hooks.ring_entry = [&entry](const std::string& path, int32_t frame) {
        return path == "/shots/a" && frame == 7 ? entry : VramTexture{};
    };
    KvorGpuUploadRequest request = Request(blob, 64, 32);
    request.path = "/shots/a";
    request.frame = 7;
    request.scale = 0.5f;
    ASSERT_TRUE(decoder.UploadFrame(request));
    EXPECT_EQ(decoder.ring_copies.load(), 1u);
    EXPECT_EQ(decoder.frames_gpu.load(), 1u) << "copied on the card";
    KvorGpuTarget ring;
    ring.texture = ringTexture;
    ring.width = 64;
    ring.height = 32;
    EXPECT_EQ(ReadBack(Destination(64, 32)), ReadBack(ring));

    struct Miss {
        const char* what;
        float entry_scale;
        uint32_t entry_kind;
        int32_t layer;
    };
    // Each case spoils one of scale, kind and layer. The three are assigned anew in each round, so
    // one case's change doesn't carry over, and a miss ends in an ordinary decode rather than an
    // error.
    for (const Miss& miss : {Miss{"the ring holds it at another scale", 0.25f, kFrameKindGpuOwnFormat, 0},
                             Miss{"the ring's texture came from another path", 0.5f, kFrameKindCpuPixels, 0},
                             Miss{"another layer", 0.5f, kFrameKindGpuOwnFormat, 1}}) {
        SCOPED_TRACE(miss.what);
        entry.scale = miss.entry_scale;
        entry.kind = miss.entry_kind;
        request.layer = miss.layer;
        request.storage_missing = false;
        const uint64_t decoded = decoder.frames_gpu.load();
        ASSERT_TRUE(decoder.UploadFrame(request)) << decoder.reason;
        EXPECT_EQ(decoder.frames_gpu.load(), decoded + 1) << "decoded again";
        EXPECT_EQ(decoder.ring_copies.load(), 1u);
    }
    glDeleteTextures(1, &ringTexture);
}

TEST_F(KvorGpuComputeOnMesa, AProxyFrameIsTheFullPictureReducedBilinearly) {
    testsupport::TempDir dir;
    const Picture picture = WritePicture(dir, 201, 121, 64);
    const std::vector<uint8_t> blob = BlobOf(picture, 0.5f);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header));
    ASSERT_TRUE(compute_.Build(glfwGetProcAddress)) << compute_.error;
    ASSERT_TRUE(compute_.Decode(view, compute_.output, false, 0.5f)) << compute_.error;
    EXPECT_EQ(compute_.output.width, 100u);
    EXPECT_EQ(compute_.output.height, 60u);
    // The reference is the card's own full-size picture, so the check covers the reduction alone
    // and not the decoding.
    const std::vector<uint16_t> full = ReadBack(compute_.intermediate);
    const std::vector<uint16_t> reduced = ReadBack(compute_.output);
    const float rx = 1.0f / 100.0f, ry = 1.0f / 60.0f;
    for (uint32_t y = 0; y < 60; y += 7)
        for (uint32_t x = 0; x < 100; x += 9) {
            // Maps the centre of an output pixel to the source: x = 0 gives 0.5 / 100 * 201 - 0.5
            // = 0.505, so columns 0 and 1 are mixed with weights 0.495 and 0.505.
            const float sx = (static_cast<float>(x) + 0.5f) * rx * 201.0f - 0.5f;
            const float sy = (static_cast<float>(y) + 0.5f) * ry * 121.0f - 0.5f;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const float s = sx - std::floor(sx), t = sy - std::floor(sy);
            auto at = [&](int px, int py) {
                // Past an edge the border pixel repeats. The last column sampled, x = 99, maps to
                // 199.495 and so reads columns 199 and 200, the last one.
                px = std::clamp(px, 0, 200);
                py = std::clamp(py, 0, 120);
                return kvor::kvorHalfToFloat(full[(size_t(py) * 201 + px) * 4]);
            };
            const float expected = (1 - t) * (at(ix, iy) * (1 - s) + at(ix + 1, iy) * s) +
                                   t * (at(ix, iy + 1) * (1 - s) + at(ix + 1, iy + 1) * s);
            EXPECT_LE(std::abs(Ordered(reduced[(size_t(y) * 100 + x) * 4]) - Ordered(kvor::kvorFloatToHalf(expected))),
                      1)
                << x << "," << y;
        }
}

}  // namespace
