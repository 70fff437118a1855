#pragma once
// Blackmagic RAW clips through the SDK seam: a codec per clip, frames read
// and processed on the SDK's threads into packed RGB, handed over after the
// codec's flush.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/camera_raw/camera_raw_backend.h"
#include "platform/camera_raw_sdk.h"

inline constexpr uint32_t kBrawScaleFull = 0x66756C6C;
inline constexpr uint32_t kBrawScaleHalf = 0x68616C66;
inline constexpr uint32_t kBrawScaleQuarter = 0x71727472;
inline constexpr uint32_t kBrawScaleEighth = 0x65697468;

uint32_t BrawResolutionScale(float proxyScale);

// Blackmagic RAW clips decode on the processor; a refused one is no movie for FFmpeg.
inline constexpr CameraRawOpening kBrawOpening{.kind = CameraRawKind::BlackmagicRaw, .name = "BRAW"};

class BRawDecoderBackend : public CameraRawClipFacts<uint32_t, uint64_t> {
public:
    // What the SDK's threads call; outlives the back end's release, which
    // detaches it, so a read finishing late starts no processing.
    struct FrameCallback {
        std::atomic<BRawDecoderBackend*> backend{nullptr};
        // A finished read: processed at the back end's scale of that moment
        // when still attached, it succeeded and a frame came; the read is
        // released in every case.
        void ReadComplete(bool ok, std::unique_ptr<BrawReadJob> job);
    };

    // `sdk` null: no adapter next to the program, every open fails.
    explicit BRawDecoderBackend(BrawSdk* sdk) : sdk_(sdk) {}
    ~BRawDecoderBackend() override;
    bool Open(const std::string& path, float proxyScale, bool hardwareDecode) override;
    bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override;
    void Release() override;

    uint32_t ResolutionScale() const { return resolutionScale_; }

private:
    void FillClipInfo();
    void TakeProcessedFrame(const BrawFrameResult& result);

    BrawSdk* sdk_;
    std::unique_ptr<BrawSdkCodec> codec_;
    std::unique_ptr<BrawSdkClip> clip_;
    std::shared_ptr<FrameCallback> callback_ = std::make_shared<FrameCallback>();
    uint32_t resolutionScale_ = kBrawScaleFull;
    std::string path_;
    int32_t decodingFrame_ = -1;
    // Written by the SDK's threads, read after the flush.
    std::mutex frameMutex_;
    std::vector<uint8_t> pixels_;
    uint32_t decodedWidth_ = 0;
    uint32_t decodedHeight_ = 0;
    bool frameReady_ = false;
};
