#pragma once
// Whether the graphics card's video decoder may take a stream: the stream as
// the card sees it, its video-memory estimate, the fixed rules of the decode
// interfaces and the decoder's own capability answer.
#include <cstdint>

namespace gpu_decode {

// The decode interface the engine drives.
inline constexpr uint8_t kEngineNone = 0;
inline constexpr uint8_t kEngineNvdec = 1;
inline constexpr uint8_t kEngineD3d11va = 2;
inline constexpr uint8_t kEngineVaapi = 3;

// The codecs a card may decode.
inline constexpr uint8_t kCodecOther = 0;
inline constexpr uint8_t kCodecMotionJpeg = 1;
inline constexpr uint8_t kCodecH264 = 2;
inline constexpr uint8_t kCodecHevc = 3;

// Verdicts: 0 the card may decode the stream; the others say why not.
inline constexpr uint8_t kVerdictTaken = 0;
inline constexpr uint8_t kVerdictCodecOrInterface = 1;
inline constexpr uint8_t kVerdictPixelFormat = 2;
inline constexpr uint8_t kVerdictMotionJpegChromaOnNvdec = 3;
inline constexpr uint8_t kVerdictChroma = 4;
inline constexpr uint8_t kVerdictBitDepth = 5;
inline constexpr uint8_t kVerdictTooLarge = 6;
inline constexpr uint8_t kVerdictOddSize = 7;
inline constexpr uint8_t kVerdictReduced = 8;
inline constexpr uint8_t kVerdictCapabilities = 9;
inline constexpr uint8_t kVerdictFailedRecently = 10;

}  // namespace gpu_decode

// One video stream as the card's decoder would see it.
struct FilmDescription {
    uint8_t codecKind = gpu_decode::kCodecOther;
    uint8_t formatKnown = 0;
    // Three components; not paletted, hardware, RGB, alpha, Bayer or float.
    uint8_t plainPlanarYuv = 0;
    int32_t chromaShiftX = 0;
    int32_t chromaShiftY = 0;
    int32_t bitDepth = 0;  // of the first component
    int32_t codedWidth = 0;
    int32_t codedHeight = 0;
    int32_t outputWidth = 0;  // the coded size at the proxy scale, each at least 1
    int32_t outputHeight = 0;
};

// Sixteen surfaces of one frame's planes (doubled above 8 bits); 0 when a
// coded side is not positive.
uint64_t VramBytes(const FilmDescription& description);

// 1 = 4:2:0, 2 = 4:2:2, 3 = 4:4:4, 0 any other subsampling.
int32_t ChromaFormatOf(int32_t chromaShiftX, int32_t chromaShiftY);

// The fixed rules of the decode interfaces (verdicts 1 to 8, or 0).
uint8_t GpuDecodePrecheck(uint8_t engineKind, const FilmDescription& description);

// What the decoder's capability query is asked, and what it answers.
struct DecoderCapsKey {
    uint8_t codecKind = gpu_decode::kCodecOther;
    int32_t chromaFormat = 0;
    int32_t bitDepth = 0;

    bool operator==(const DecoderCapsKey&) const = default;
};

struct DecoderCaps {
    uint8_t known = 0;
    uint8_t supported = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int64_t maxMacroblocks = 0;
};

DecoderCapsKey CapsKeyOf(const FilmDescription& description);

// 9 when a known answer refuses the coded size or the stream, else 0.
uint8_t CapsVerdict(const DecoderCaps& caps, const FilmDescription& description);
