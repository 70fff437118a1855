#pragma once
// ARRIRAW and ARRICORE clips through the ARRI SDK seam: a process-wide SDK
// context started once, and one clip record per decoder. Lines go to
// standard output with the tag "[ArriSdk] ".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/camera_raw/camera_raw_backend.h"
#include "platform/camera_raw_sdk.h"

// ARRI clips: an MXF the back end refuses (neither ARRIRAW nor ARRICORE) is an
// ordinary movie; an opened one keeps its sound in its container, and its
// frames, one file each, tell their rate as they decode.
inline constexpr CameraRawOpening kArriOpening{.kind = CameraRawKind::Arri,
                                               .name = "ARRI",
                                               .refused_goes_to_ffmpeg = true,
                                               .sound_from_container = true,
                                               .rate_read_per_frame = true,
                                               .source_size_from_output = true};

struct ArriSdkContext {
    ArriSdk* sdk = nullptr;  // null: no adapter next to the program
    std::string programFolder;
    // The count and first number of a numbered ".ari" sequence (0: none).
    std::function<uint64_t(const std::string& path, uint64_t& first)> sequenceRange;

    std::once_flag startOnce;
    bool ready = false;
    std::string deviceName = "cpu";
    ArriPlatform decodePlatform = ArriPlatform::Cpu;
    std::mutex decodeMutex;  // every ARRI frame decode of the process

    // Runs the start-up once; true when the context is ready.
    bool EnsureStarted();
};

class ArriDecoderHandles : public CameraRawClipFacts<uint64_t, int64_t> {
public:
    explicit ArriDecoderHandles(ArriSdkContext& context) : context_(context) {}
    ~ArriDecoderHandles() override;
    bool Open(const std::string& path, float proxyScale, bool hardwareDecode) override;
    bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override;
    void Release() override;

    const std::string& LastError() const { return lastError_; }

private:
    bool Fail(const std::string& text);
    void FillClipInfo(const std::string& path, uint64_t fullWidth, uint64_t fullHeight);

    ArriSdkContext& context_;
    std::unique_ptr<ArriSdkClip> clip_;
    std::string containerKind_;
    bool isArriCore_ = false;
    int64_t firstFrameNumber_ = 0;
    int channels_ = 3;
    bool monochrome_ = false;
    double frameDuration_ = 0.0;
    std::string transferCurve_;
    std::string lastError_;
    std::string path_;
};
