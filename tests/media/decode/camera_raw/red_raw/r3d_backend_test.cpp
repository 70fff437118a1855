/*
 * Runs the RED back end against a fake SDK, covering start-up, CPU decoding, GPU decoding with
 * prefetch, and the ways the GPU path can fail. Back ends share one process record, which holds
 * the SDK pointer, the folders, the OpenCL listing function and the GPU state; R3dSdkStatusNow
 * reads its counters and reasons. A frame is tried on the GPU when hardware decode is on and a
 * device was accepted, and goes to the CPU when that fails. Each fixture has its own record, so no
 * start-up or counter carries over between tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "media/decode/camera_raw/red_raw/r3d_backend.h"
#include "tests/fakes/fake_camera_raw_sdk.h"
#include "tests/support/temp_dir.h"

namespace {

using fakesdk::FakeR3dSdk;
using testsupport::TempDir;

// Tests tell devices apart by deviceName, which is also the key of the fake's refusal table; the
// other values are the same for all.
OpenClGpuDevice NamedGpu(const char* name) {
    OpenClGpuDevice device;
    device.deviceName = name;
    device.platformName = "Fake CL";
    device.vendorId = 0x10DE;
    device.globalMemoryBytes = 8ull << 30;
    return device;
}

// A loader that lists one platform with these GPUs.
std::function<OpenClListing()> ListingOf(std::vector<OpenClGpuDevice> devices) {
    // The list is captured by value, so the function stays valid after the caller's temporary
    // vector is gone. The error fields keep their defaults.
    return [devices] {
        OpenClListing listing;
        listing.platformCount = 1;
        listing.devices = devices;
        return listing;
    };
}

class R3dBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        process.sdk = &sdk;
        process.programFolder = "/opt/dovrane";
        process.cacheFolder = (dir / "cache").string();
        clipPath = (dir / "A001.R3D").string();
        // 64 x 32, 4 frames. The rate of 0 is used below to show the fallback rate.
        fakesdk::WriteFakeClip(clipPath, 64, 32, 4, 0.0f, {{"lens", "50mm"}, {"iso", "800"}});
    }

    // Checks a sample of pixels against the fake's pattern: red encodes the frame, green the
    // column, blue the row. A wrong frame, a wrong row length or swapped channels therefore show
    // up. An ASSERT here ends this helper only, and the calling test goes on.
    void ExpectSyntheticFrame(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, uint64_t frame) {
        // Widened before multiplying, so the product is not formed in 32 bits.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height * 3);
        for (int32_t y = 0; y < height; y += 7)
            for (int32_t x = 0; x < width; x += 5) {
                const uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                ASSERT_EQ(p[0], fakesdk::FrameRed(frame));
                ASSERT_EQ(p[1], fakesdk::FrameGreen(x));
                ASSERT_EQ(p[2], fakesdk::FrameBlue(y));
            }
    }

    TempDir dir;
    FakeR3dSdk sdk;
    // Declared after sdk and so destroyed before it, while the back ends, being locals of the
    // tests, go before both.
    RedSdkSharedState process;
    std::string clipPath;
};

TEST_F(R3dBackendTest, WithoutTheSdkEveryOpenFailsAndTheStatusSaysWhy) {
    process.sdk = nullptr;
    R3dSdkStatus status = R3dSdkStatusNow(process);
    // This flag is true even with a null SDK pointer; sdk_ready is the one that tells whether the
    // SDK started.
    EXPECT_TRUE(status.sdk);
    EXPECT_FALSE(status.sdk_ready);
    EXPECT_EQ(status.sdk_status, "");
    EXPECT_EQ(status.gpu.reason, "not tried yet: no .r3d was opened");

    // The capture spans both opens, so a second start-up attempt would show as a second line.
    testing::internal::CaptureStdout();
    R3dDecoderBackend backend(process);
    EXPECT_FALSE(backend.Open(clipPath, 1.0f, true));
    EXPECT_FALSE(backend.Open(clipPath, 1.0f, true));
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line =
        "[R3D] InitializeSdk(/opt/dovrane, OPTION_RED_OPENCL): ISR3DSDKLibraryNotFound "
        "(libdovrane_r3d_sdk.so missing next to the executable) (2); no .r3d opens this session";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // Finding the same position from the front and from the back proves that the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "the start-up runs once";
    status = R3dSdkStatusNow(process);
    // The GPU reason now repeats the SDK failure, yet tried stays false: a GPU set-up is not
    // attempted without the SDK.
    EXPECT_EQ(status.gpu.reason, "the RED SDK did not start: " + status.sdk_status);
    EXPECT_FALSE(status.gpu.tried);
}

TEST_F(R3dBackendTest, StatusTextsAndDecodeModes) {
    EXPECT_EQ(InitializeSdkStatusText(0), "ISInitializeOK (0)");
    EXPECT_EQ(InitializeSdkStatusText(21), "ISCudaNotAvailable (21)");
    // A known code gets its name, and an unknown one such as 17 still prints its number.
    EXPECT_EQ(InitializeSdkStatusText(17), "InitializeSdk status 17");
    const std::vector<std::pair<float, uint32_t>> modes = {
        {1.0f, kR3dModeFullPremium}, {0.5f, kR3dModeHalfGood},         {0.25f, kR3dModeQuarterGood},
        {0.1f, kR3dModeEighthGood},  {0.0625f, kR3dModeSixteenthGood}, {0.0f, kR3dModeSixteenthGood}};
    // Scales between the tiers also get a mode: 0.1 picks an eighth, and 0 ends at the smallest, a
    // sixteenth.
    for (const auto& [scale, mode] : modes) EXPECT_EQ(R3dDecodeModeForScale(scale), mode) << scale;
}

TEST_F(R3dBackendTest, OpensWithClipInformationAndDecodesOnTheCpu) {
    R3dDecoderBackend backend(process);
    ASSERT_TRUE(backend.Open(clipPath, 0.5f, false));
    // The output size stays the clip's full 64 x 32 although it was opened at 0.5; the sizes
    // DecodeFrame gives below are the reduced ones. Buffers must be sized from the latter.
    EXPECT_EQ(backend.OutputWidth(), 64);
    EXPECT_EQ(backend.OutputHeight(), 32);
    EXPECT_EQ(backend.FrameCount(), 4);
    EXPECT_DOUBLE_EQ(backend.FrameRate(), 24.0);  // the clip reports 0
    EXPECT_EQ(backend.ClipInformation().at("lens"), "50mm");
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(backend.DecodeFrame(3, pixels, width, height));
    EXPECT_EQ(width, 32);  // half resolution
    EXPECT_EQ(height, 16);
    ExpectSyntheticFrame(pixels, width, height, 3);
    // Four frames end at index 3. The refused call adds nothing to frames_cpu, which stays at 1
    // below.
    EXPECT_FALSE(backend.DecodeFrame(4, pixels, width, height));
    const R3dSdkStatus status = R3dSdkStatusNow(process);
    EXPECT_TRUE(status.sdk_ready);
    EXPECT_EQ(status.sdk_status, "ISInitializeOK (0)");
    // The clip was opened with hardware decode off, so the GPU was left untouched and the reason
    // says which open would try it.
    EXPECT_EQ(status.gpu.reason, "not tried yet: no .r3d was opened with Hardware Decode on");
    EXPECT_EQ(status.frames_cpu, 1u);
}

TEST_F(R3dBackendTest, DamagedClipsAreRefused) {
    R3dDecoderBackend backend(process);
    const std::string huge = (dir / "huge.r3d").string();
    // The header alone claims 40000 x 20000, and Open must refuse it before a picture of that size
    // is allocated.
    fakesdk::WriteFakeClip(huge, 40000, 20000, 10, 24.0f);
    EXPECT_FALSE(backend.Open(huge, 1.0f, false));
    // The braces on the next line close the stream, so the text is on disk when Open reads the
    // file.
    const std::string garbage = (dir / "garbage.r3d").string();
    { std::ofstream(garbage) << "not a clip"; }
    EXPECT_FALSE(backend.Open(garbage, 1.0f, false));
}

TEST_F(R3dBackendTest, GpuFramesPrefetchTheNextOneAndMatchTheCpu) {
    process.listOpenCl = ListingOf({NamedGpu("Refuser"), NamedGpu("Taker")});
    // The first device in the list is refused, so set-up moves on to the second and says why it
    // was chosen.
    sdk.refusedDevices["Refuser"] = "clCreateContext failed: -6";
    R3dDecoderBackend backend(process);
    ASSERT_TRUE(backend.Open(clipPath, 1.0f, true));
    R3dSdkStatus status = R3dSdkStatusNow(process);
    EXPECT_TRUE(status.gpu.available);
    EXPECT_EQ(status.gpu.device, "Taker");
    EXPECT_EQ(status.gpu.why, "the devices before it were refused");
    // The refused device stays in the status list, which therefore shows both.
    ASSERT_EQ(status.gpu.devices.size(), 2u);

    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    for (int32_t frame : {0, 1, 2}) {
        ASSERT_TRUE(backend.DecodeFrame(frame, pixels, width, height)) << frame;
        ExpectSyntheticFrame(pixels, width, height, static_cast<uint64_t>(frame));
    }
    // Frame 0 submits 0 and 1. Frame 1 takes the job already running and submits 2, and frame 2
    // does the same and submits 3.
    EXPECT_EQ(sdk.submittedFrames, (std::vector<uint64_t>{0, 1, 2, 3}));  // each frame once, ahead
    ASSERT_TRUE(backend.DecodeFrame(3, pixels, width, height));
    EXPECT_EQ(sdk.submittedFrames.size(), 4u) << "the last frame prefetches nothing";
    ASSERT_TRUE(backend.DecodeFrame(0, pixels, width, height));  // backwards: a new job
    // The jump back finds no job for frame 0, so it submits 0 anew and then prefetches 1.
    EXPECT_EQ(sdk.submittedFrames, (std::vector<uint64_t>{0, 1, 2, 3, 0, 1}));
    status = R3dSdkStatusNow(process);
    // Counts frames delivered, not submitted: 0, 1, 2, 3 and 0 again make five, while the last
    // prefetch of 1 was never asked for.
    EXPECT_EQ(status.frames_gpu, 5u);
    EXPECT_EQ(status.frames_cpu, 0u);

    const std::filesystem::path kernels = dir / "cache" / "DovraneReview" / "R3dKernels";
    EXPECT_EQ(sdk.kernelFolder, kernels.string());
    struct stat info {};
    // lstat does not follow a link, so the mode read is that of the path itself.
    ASSERT_EQ(lstat(kernels.c_str(), &info), 0);
    // The mask keeps the permission bits; 0700 gives access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(R3dBackendTest, PlaybackDecodesGoFirstAndOtherGpuWorkWaitsForTheQuiet) {
    process.listOpenCl = ListingOf({NamedGpu("Shared")});
    // Both back ends use the same process record, which is how one can see that the other is
    // playing.
    R3dDecoderBackend playback(process), thumbnails(process);
    ASSERT_TRUE(playback.Open(clipPath, 1.0f, true));
    ASSERT_TRUE(thumbnails.Open(clipPath, 1.0f, true));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(thumbnails.DecodeFrame(0, pixels, width, height));
    EXPECT_EQ(process.gpu.lastPlaybackEndMs.load(), 0) << "not a playback decode";

    playback.SetPlaybackDecode(true);
    // The flag is set before Release and not again after the next Open, so the decode below shows
    // that it is kept.
    playback.Release();  // the flag outlives the clip
    ASSERT_TRUE(playback.Open(clipPath, 1.0f, true));
    ASSERT_TRUE(playback.DecodeFrame(1, pixels, width, height));
    ExpectSyntheticFrame(pixels, width, height, 1);
    const int64_t playbackEnd = process.gpu.lastPlaybackEndMs.load();
    EXPECT_GT(playbackEnd, 0);
    // The in-flight count is back at zero once the decode has returned; were it left raised, other
    // GPU work would go on seeing playback.
    EXPECT_EQ(process.gpu.playbackInFlight.load(), 0);

    ASSERT_TRUE(thumbnails.DecodeFrame(2, pixels, width, height));
    ExpectSyntheticFrame(pixels, width, height, 2);
    // The clock is read after the thumbnail decode, so its own time is included; the check is a
    // lower bound and a slow machine cannot fail it.
    EXPECT_GE(SteadyClockMs() - playbackEnd, 300) << "other GPU work waits 300 ms after playback";
    // Thumbnail frames 0 and 2 and playback frame 1; the prefetched ones are not counted.
    EXPECT_EQ(R3dSdkStatusNow(process).frames_gpu, 3u);
}

TEST_F(R3dBackendTest, PlayingALargeClipOnTheCpuIsToldOncePerClip) {
    // The text depends on two flags: the first chooses full or half resolution, the second says
    // whether hardware decode is on and so which advice is given.
    EXPECT_EQ(R3dCpuDecodeNotice(6144, 3160, true, false, ""),
              "[R3D] the viewer decodes 6144x3160 at full resolution on the CPU: expect seconds per frame. Enable "
              "Hardware Decode or pick a lower proxy tier.");
    // An empty reason is written as "no reason recorded", so the sentence stays whole.
    EXPECT_EQ(R3dCpuDecodeNotice(6144, 3160, false, true, ""),
              "[R3D] the viewer decodes 6144x3160 at half resolution on the CPU: expect seconds per frame. Hardware "
              "Decode is on but the GPU debayer is not used: no reason recorded. Pick a lower proxy tier.");

    const std::string large = (dir / "large.R3D").string();
    // One column more than 4096 x 2160, the largest size that gives no notice.
    fakesdk::WriteFakeClip(large, 4097, 2160, 3, 24.0f);
    R3dDecoderBackend backend(process);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    // Opens the clip afresh, decodes the given number of frames and counts the notices in the
    // captured log. The capture starts after Open, so only what decoding prints is counted.
    const auto noticesWhile = [&](bool playback, float scale, int frames) {
        backend.SetPlaybackDecode(playback);
        EXPECT_TRUE(backend.Open(large, scale, false));
        testing::internal::CaptureStdout();
        for (int32_t frame = 0; frame < frames; ++frame) EXPECT_TRUE(backend.DecodeFrame(frame, pixels, width, height));
        const std::string log = testing::internal::GetCapturedStdout();
        std::size_t count = 0;
        // Each search starts one character past the last hit, so it cannot find the same notice
        // again.
        for (std::size_t at = log.find("[R3D] the viewer decodes"); at != std::string::npos;
             at = log.find("[R3D] the viewer decodes", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(noticesWhile(true, 1.0f, 3), 1u) << "once per clip";
    EXPECT_EQ(noticesWhile(true, 0.5f, 1), 1u) << "told again for the clip opened again";
    EXPECT_EQ(noticesWhile(false, 1.0f, 1), 0u) << "not a playback decode";
    EXPECT_EQ(noticesWhile(true, 0.25f, 1), 0u) << "a quarter picture decodes fast enough";
    // Overwrites the same path, so the next Open reads the new size; the scale and playback flag
    // match the first call, which leaves the width as the difference.
    fakesdk::WriteFakeClip(large, 4096, 2160, 3, 24.0f);
    EXPECT_EQ(noticesWhile(true, 1.0f, 1), 0u) << "4096 x 2160 itself is not large";
}

TEST_F(R3dBackendTest, AFailedDebayerFallsBackToTheCpuAndIsRecorded) {
    process.listOpenCl = ListingOf({NamedGpu("Small")});
    // The device is accepted at Open and fails only while debayering, so the fallback happens
    // inside DecodeFrame, which still succeeds.
    sdk.failingDebayerStep = "clCreateBuffer(output) -- out of GPU memory at this tier?";
    R3dDecoderBackend backend(process);
    ASSERT_TRUE(backend.Open(clipPath, 1.0f, true));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(backend.DecodeFrame(1, pixels, width, height));
    const std::string log = testing::internal::GetCapturedStdout();
    ExpectSyntheticFrame(pixels, width, height, 1);
    EXPECT_NE(log.find("[R3D GPU] clCreateBuffer(output) -- out of GPU memory at this tier? failed (code -4); this "
                       "frame falls back to the CPU decoder"),
              std::string::npos)
        << log;
    const R3dSdkStatus status = R3dSdkStatusNow(process);
    // The one frame counts twice, as a GPU failure and as a CPU frame.
    EXPECT_EQ(status.frames_gpu_failed, 1u);
    EXPECT_EQ(status.frames_cpu, 1u);
    // The status keeps the failing step and code without the log's prefix and fallback note.
    EXPECT_EQ(status.gpu.lastFailure, "clCreateBuffer(output) -- out of GPU memory at this tier? failed (code -4)");
}

TEST_F(R3dBackendTest, SetUpFailuresLeaveTheirCause) {
    // The first three fields, the device list and the refusals feed the fake listing and SDK;
    // reason is the text the snapshot must hold.
    struct Case {
        int32_t countError;
        uint32_t platforms;
        int32_t listError;
        std::vector<OpenClGpuDevice> devices;
        std::map<std::string, std::string> refused;
        std::string reason;
    };
    // The rows follow the order of set-up: no platform, a failed listing, no GPU device, all
    // devices refused. No platforms is an error even when the call itself succeeded. A code
    // without a known name, such as -9999, is printed as a number, and the refusals of several
    // devices are joined with semicolons.
    const std::vector<Case> cases = {
        {0,
         0,
         0,
         {},
         {},
         "no OpenCL platform (clGetPlatformIDs: CL_SUCCESS (0)): no graphics driver with OpenCL is installed"},
        {-1001,
         0,
         0,
         {},
         {},
         "no OpenCL platform (clGetPlatformIDs: CL_PLATFORM_NOT_FOUND_KHR (-1001)): no graphics driver with OpenCL is "
         "installed"},
        {0, 2, -6, {}, {}, "clGetPlatformIDs failed: CL_OUT_OF_HOST_MEMORY (-6)"},
        {0, 2, -9999, {}, {}, "clGetPlatformIDs failed: OpenCL error -9999"},
        {0, 2, 0, {}, {}, "no OpenCL GPU device on 2 OpenCL platform(s)"},
        {0,
         1,
         0,
         {NamedGpu("A"), NamedGpu("B")},
         {{"A", "old driver"}, {"B", "too small"}},
         "A: old driver; B: too small"},
    };
    for (const Case& c : cases) {
        FakeR3dSdk fake;
        fake.refusedDevices = c.refused;
        OpenClListing listing;
        listing.countError = c.countError;
        listing.platformCount = c.platforms;
        listing.listError = c.listError;
        listing.devices = c.devices;
        R3dGpuContext context;
        // SetUp is called directly with a made listing, without a back end or an Open around it.
        EXPECT_FALSE(context.SetUp(fake, listing, {}, "", process.cacheFolder));
        const R3dGpuSnapshot snapshot = context.Snapshot();
        // Here tried is true, unlike when the SDK did not start: the attempt was made and its
        // cause is kept.
        EXPECT_TRUE(snapshot.tried);
        EXPECT_FALSE(snapshot.available);
        EXPECT_EQ(snapshot.reason, c.reason);
    }
}

TEST_F(R3dBackendTest, KernelFolderIsPrivateAndAPlantedLinkIsRefused) {
    std::string problem;
    // Without an absolute cache folder there is no kernel folder; an empty result is the answer,
    // not a path under the working directory.
    EXPECT_EQ(R3dKernelFolder("", problem), "");
    EXPECT_EQ(R3dKernelFolder("relative/cache", problem), "");
    std::filesystem::create_directories(dir / "planted" / "DovraneReview");
    std::filesystem::create_directories(dir / "elsewhere");
    // The link stands exactly where the kernel folder would be made and points to an existing
    // directory, so a plain existence check would accept it.
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "planted" / "DovraneReview" / "R3dKernels");
    EXPECT_EQ(R3dKernelFolder((dir / "planted").string(), problem), "");
    // The refusal also fills in problem, which gives the caller a text to report.
    EXPECT_FALSE(problem.empty());
}

TEST_F(R3dBackendTest, ALostCompletionEndsTheWaitAndKeepsItsBuffer) {
    R3dAsyncDecode slot;
    slot.shared->buffer.resize(64);
    // Marks a decode as under way without starting one, so nothing will ever signal its
    // completion.
    slot.pending = slot.valid = true;
    // A weak pointer does not keep the block alive, so it can tell later whether an owner is left.
    std::weak_ptr<R3dAsyncDecode::Shared> held = slot.shared;
    std::shared_ptr<R3dAsyncDecode::Shared> sdkSide = slot.shared;  // what the completion routine holds
    // The wait has to end by its time limit. It reports failure and clears both flags, so the slot
    // no longer claims a frame.
    EXPECT_FALSE(slot.Wait(50));
    EXPECT_FALSE(slot.pending);
    EXPECT_FALSE(slot.valid);
    // The slot takes a new block instead of reusing the old one; a late completion then writes
    // into memory that no later decode uses.
    EXPECT_NE(slot.shared, sdkSide);
    EXPECT_EQ(sdkSide->buffer.size(), 64u) << "the SDK may still write it";
    sdkSide.reset();
    // Dropping the completion side's pointer frees the block, which proves that the slot kept no
    // share of it.
    EXPECT_TRUE(held.expired());
}

TEST_F(R3dBackendTest, APlayerWhoseGpuNeverCompletesStillGetsTheFrameFromTheCpu) {
    process.listOpenCl = ListingOf({NamedGpu("Hung")});
    // Submission works but no completion arrives, so Open succeeds and the trouble first shows in
    // DecodeFrame.
    sdk.loseCompletions = true;
    R3dDecoderBackend backend(process);
    ASSERT_TRUE(backend.Open(clipPath, 1.0f, true));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    // The wait for the GPU gives up after 5 s, counted below as a GPU failure.
    ASSERT_TRUE(backend.DecodeFrame(2, pixels, width, height));
    ExpectSyntheticFrame(pixels, width, height, 2);
    EXPECT_EQ(R3dSdkStatusNow(process).frames_gpu_failed, 1u);
}

TEST(RedSdkState, ThreadsCallingItFirstAtOnceShareOneRecord) {
    // Sized before the threads start and never grown, so each thread can write its own element
    // without a lock.
    std::vector<RedSdkSharedState*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes it while the threads run.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &RedSdkState(); });
    // Joining comes before the comparison, so all the writes to seen are finished and visible
    // here.
    for (std::thread& thread : threads) thread.join();
    for (RedSdkSharedState* record : seen) EXPECT_EQ(record, seen[0]);
    // The shared record starts without an SDK. The fixture tests use a record of their own, so
    // they leave this one untouched.
    EXPECT_EQ(seen[0]->sdk, nullptr);
}

}  // namespace
