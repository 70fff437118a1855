#pragma once
// One decoded picture, filled once by its producer and then shared read-only.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/frame_id.h"

// A pixel buffer taken from the memory pool; it goes back to the pool when its
// last holder lets go.
using PixelBuffer = std::shared_ptr<std::vector<uint8_t>>;

// Four letters as one 32-bit value, the first letter in the most significant byte.
constexpr uint32_t FourLetterTag(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

// What a frame's buffer holds (`FrameData::kind`).
inline constexpr uint32_t kFrameKindCpuPixels = 0;
inline constexpr uint32_t kFrameKindGpuProRes = FourLetterTag('G', 'P', 'R', '1');
inline constexpr uint32_t kFrameKindGpuYuv = FourLetterTag('G', 'Y', 'U', '1');
inline constexpr uint32_t kFrameKindGpuOwnFormat = FourLetterTag('K', 'V', 'G', '1');

// OpenGL sample types and pixel formats used by the frame records.
inline constexpr int32_t kGlUnsignedByte = 5121;
inline constexpr int32_t kGlUnsignedShort = 5123;
inline constexpr int32_t kGlFloat = 5126;
inline constexpr int32_t kGlHalfFloat = 5131;
inline constexpr int32_t kGlRgb = 6407;
inline constexpr int32_t kGlRgba = 6408;

// `FrameData::state` once the producer has attached the pixels.
inline constexpr int32_t kFrameStateReady = 2;

// The last 16 times, in milliseconds, that the frames of one clip took from
// their request to the main loop taking them. The main loop writes a slot and
// then moves the counter on; readers on other threads take the slots as they are.
struct ClipLatencyRing {
    static constexpr uint32_t kSlots = 16;
    std::array<std::atomic<uint32_t>, kSlots> samples_ms{};
    std::atomic<uint32_t> count{0};
};

// Members are destroyed in reverse order, so the decoder context goes first, then
// the pixels it may still refer to, then the path: keep that order.
struct FrameData {
    FrameID id;
    int32_t state = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = kGlUnsignedByte;
    uint32_t kind = kFrameKindCpuPixels;
    float scale = 1.0f;  // proxy scale it was decoded at
    PixelBuffer pixels;  // GPU kinds start with a 64-byte header
    int64_t byte_size = 0;
    bool filled = false;         // set by every producer when it attaches `pixels`
    bool request_flag = false;   // copied from the decode request
    bool has_alpha = true;       // four channels rather than three
    bool from_video = false;     // a movie frame (set by the film threads and the fills)
    bool spill_allowed = false;  // a movie frame may go to the disk cache only with this set
    float decode_ms = 0.0f;
    std::shared_ptr<void> decoder_context;  // keeps the producing decode context alive
    uint64_t source_signature = 0;          // hash of the source file's size and time
    // No real picture: a 4-byte zero buffer standing for a frame that failed to
    // decode. A cache never lets one replace a real picture.
    bool placeholder = false;
    // Drawn once per made frame (MakeFrameData): what is derived from this
    // picture (a CPU twin) is keyed on it, never on the pixel vector's
    // address, which the pool hands to the next frame.
    uint64_t stamp = 0;
    // Set by the decode workers for a frame decoded on request: its clip's
    // ring and when the request was posted (steady clock, milliseconds).
    std::shared_ptr<ClipLatencyRing> latency_ring;
    int64_t requested_ms = 0;
};

using FrameDataPtr = std::shared_ptr<FrameData>;

// A new frame record with the defaults and a stamp of its own, made in one
// allocation with its counts.
FrameDataPtr MakeFrameData();

// True when a consumer may use the picture: ready, with pixels, and real.
bool IsUsableFrame(const FrameData& frame);
