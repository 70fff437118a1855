#pragma once
// Stand-ins for the closed camera-raw SDKs behind our seams: clips are small
// text files ("width=64", "height=48", "frames=12", "rate=24", "camera=...",
// "meta.<key>=<value>" lines), frames are synthetic pictures whose red is the
// frame number x 40, green the column and blue the row (each mod 256).
// Refusals, failing steps and lost completions are switched on the object;
// completions arrive on the fake's own thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera_raw_sdk.h"

namespace fakesdk {

// The synthetic pixel of a frame.
uint8_t FrameRed(uint64_t frame);
inline uint8_t FrameGreen(uint64_t x) { return static_cast<uint8_t>(x & 255); }
inline uint8_t FrameBlue(uint64_t y) { return static_cast<uint8_t>(y & 255); }

// Writes a clip description file.
void WriteFakeClip(const std::string& path, uint64_t width, uint64_t height, uint64_t frames, float rate,
                   const std::map<std::string, std::string>& metadata = {});

// Runs posted work on one thread of its own, in order.
class CompletionThread {
public:
    CompletionThread();
    ~CompletionThread();
    void Post(std::function<void()> work);
    void Drain();  // returns once every posted work ran

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    int running_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

class FakeR3dSdk : public R3dSdk {
public:
    int initStatus = 0;
    std::map<std::string, std::string> refusedDevices;  // device name -> error
    bool loseCompletions = false;                       // GPU jobs never complete
    std::string failingDebayerStep;                     // non-empty: every debayer fails there
    std::atomic<int> submitted{0};
    std::vector<uint64_t> submittedFrames;  // in order (guarded by the caller's single thread)
    std::string initFolder;
    std::string kernelFolder;

    int InitializeSdk(const std::string& folder, int options) override;
    std::unique_ptr<R3dSdkClip> OpenClip(const std::string& path) override;
    bool AcceptGpuDevice(const OpenClGpuDevice& device, const std::string& folder, std::string& error) override;
    std::size_t GpuBufferSize(R3dSdkClip& clip, uint64_t frame, uint32_t mode) override;
    int SubmitGpuDecompress(R3dSdkClip& clip, uint64_t frame, uint32_t mode, uint8_t* out, std::size_t bytes,
                            R3dCompletion done) override;
    bool DebayerOnGpu(R3dSdkClip& clip, uint32_t mode, const uint8_t* data, std::size_t bytes,
                      std::vector<uint16_t>& rgb, std::string& step, int& code) override;

    void DrainCompletions() { completions_.Drain(); }

private:
    CompletionThread completions_;
    std::vector<R3dCompletion> lost_;
};

class FakeBrawSdk : public BrawSdk {
public:
    bool refuseCodec = false;
    bool failReads = false;         // reads complete with a failure result
    bool refuseProcessing = false;  // a finished read's processing job cannot be submitted
    std::atomic<int> releasedReads{0};
    std::mutex processedMutex;
    std::vector<uint32_t> processScales;  // the scale of each processing job submitted
    // Runs on the SDK's thread as a read finishes, before the back end hears of it.
    std::function<void()> beforeReadCompletes;
    std::unique_ptr<BrawSdkCodec> CreateCodec() override;
    std::thread::id lastCallbackThread;
};

class FakeArriSdk : public ArriSdk {
public:
    std::string initializeMessage;  // non-empty: initialize fails with it
    int mxfStatus = 0;
    bool openCl = false;
    bool queueFails = false;
    std::string pluginFolder;
    std::pair<uint64_t, uint64_t> scaledTo{0, 0};
    std::vector<int64_t> decodedFrameNumbers;

    bool Initialize(const std::string& folder, std::string& message) override;
    int InitMxf(const ArriMxfConfig&) override { return mxfStatus; }
    bool MakeDevice(ArriPlatform platform, uint64_t bytes) override;
    bool MakeCommandQueue(ArriPlatform) override { return !queueFails; }
    // ".ari" and ".mxf" files with a clip text; "frames=-1" for an unknown
    // count, "core=1", "mono=1", "refuse=1", "no_metadata=1", "curve=...".
    // The clip's first frame number is 100.
    std::unique_ptr<ArriSdkClip> OpenClip(const std::string& path, std::string& containerKind) override;
};

}  // namespace fakesdk
