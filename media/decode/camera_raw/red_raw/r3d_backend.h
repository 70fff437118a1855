#pragma once
// RED R3D clips through the R3D SDK seam: the process-wide SDK start-up and
// its status, one back end per decoder, frames decoded on the CPU or
// decompressed in the background and debayered on the OpenCL device.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/decode/camera_raw/red_raw/r3d_gpu_context.h"
#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/camera_raw/camera_raw_backend.h"
#include "platform/camera_raw_sdk.h"

inline constexpr uint32_t kR3dModeFullPremium = 0x44465250;
inline constexpr uint32_t kR3dModeHalfGood = 0x44485247;
inline constexpr uint32_t kR3dModeHalfPremium = 0x44485250;
inline constexpr uint32_t kR3dModeQuarterGood = 0x44515247;
inline constexpr uint32_t kR3dModeEighthGood = 0x44455247;
inline constexpr uint32_t kR3dModeSixteenthGood = 0x44535247;

// RED clips open with the decoder's hardware-decode choice (the OpenCL debayer).
inline constexpr CameraRawOpening kR3dOpening{.kind = CameraRawKind::Red, .name = "R3D", .hardware_decode = true};

// What one process knows of the R3D SDK, shared by all R3D decoders.
struct RedSdkSharedState {
    R3dSdk* sdk = nullptr;  // null: no adapter next to the program
    std::string programFolder;
    std::string cacheFolder;  // the user's cache folder, for compiled kernels
    std::function<DisplayIdentity()> display;
    std::string deviceVariable;  // DOVRANE_R3D_OPENCL_DEVICE
    // The OpenCL GPU devices (the system's, through the ICD loader).
    std::function<OpenClListing()> listOpenCl;
    std::once_flag initOnce;
    std::atomic<int32_t> initStatus{-1};
    std::atomic<uint64_t> framesGpu{0};
    std::atomic<uint64_t> framesCpu{0};
    std::atomic<uint64_t> framesGpuFailed{0};
    R3dGpuContext gpu;
};

// The process's one record, made on the first call (a concurrent first
// caller waits for it) and never freed: decode threads may use it at exit.
RedSdkSharedState& RedSdkState();

struct R3dSdkStatus {
    bool sdk = false;
    bool sdk_ready = false;
    std::string sdk_status;
    R3dGpuSnapshot gpu;
    uint64_t frames_gpu = 0;
    uint64_t frames_cpu = 0;
    uint64_t frames_gpu_failed = 0;
};

std::string InitializeSdkStatusText(int status);
void InitializeR3dSdkOnce(RedSdkSharedState& process);
R3dSdkStatus R3dSdkStatusNow(RedSdkSharedState& process);
uint32_t R3dDecodeModeForScale(float proxyScale);
// The log line of a playback that decodes large R3D pictures on the CPU.
std::string R3dCpuDecodeNotice(uint64_t width, uint64_t height, bool full, bool hardwareDecode,
                               const std::string& reason);
int R3dModeShift(uint32_t mode);

// One background decompression. The completion routine holds the shared
// part, so a buffer the SDK may still write outlives a wait that gave up.
struct R3dAsyncDecode {
    struct Shared {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        int status = 8;
        std::vector<uint8_t> buffer;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    const R3dSdkClip* clip = nullptr;
    int64_t frameNumber = -1;
    uint32_t mode = kR3dModeFullPremium;
    bool pending = false;
    bool valid = false;

    // Waits for a pending job, at most `limitMs`; a lost completion is logged
    // and the slot takes a fresh buffer. False when the wait gave up.
    bool Wait(int64_t limitMs = 5000);
    ~R3dAsyncDecode();
};

class R3dDecoderBackend : public CameraRawClipFacts<uint64_t, uint64_t> {
public:
    explicit R3dDecoderBackend(RedSdkSharedState& process) : process_(process) {}
    ~R3dDecoderBackend() override;
    bool Open(const std::string& path, float proxyScale, bool hardwareDecode) override;
    bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override;
    void Release() override;
    void SetPlaybackDecode(bool playback) override { playbackDecode_ = playback; }

    uint32_t DecodeMode() const { return decodeMode_; }

private:
    bool DecodeFrameOnGpu(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);
    bool DecodeFrameOnCpu(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);
    bool StartGpuDecompress(R3dAsyncDecode& slot, int64_t frame);
    void WaitIdle();
    // Once per clip: playback decodes a picture above 4096 x 2160 at full or
    // half resolution on the CPU.
    void TellOfSlowCpuPlayback();

    RedSdkSharedState& process_;
    R3dAsyncDecode slots_[2];
    int nextSlot_ = 0;
    std::unique_ptr<R3dSdkClip> clip_;
    std::string path_;
    uint32_t decodeMode_ = kR3dModeFullPremium;
    std::vector<uint8_t> cpuBuffer_;
    bool hardwareDecode_ = false;
    bool playbackDecode_ = false;
    bool cpuNoticeLogged_ = false;
};
