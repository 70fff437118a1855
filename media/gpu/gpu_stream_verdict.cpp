/*
 * Judges whether a card's decoder may take a stream, in two stages. GpuDecodePrecheck applies
 * fixed rules per interface and codec, and CapsVerdict compares the coded size with what the
 * decoder answered for the key from CapsKeyOf. Both return the first refusal they meet, or the
 * taken verdict.
 */
#include "media/gpu/gpu_stream_verdict.h"

using namespace gpu_decode;

namespace {

constexpr int32_t kMotionJpegLargestSide = 16384;
constexpr int32_t kLongGopLargestSide = 8192;

bool IsOddForSubsampling(const FilmDescription& d) {
    return (d.chromaShiftX > 0 && (d.codedWidth & 1) != 0) || (d.chromaShiftY > 0 && (d.codedHeight & 1) != 0);
}

bool LargerThan(const FilmDescription& d, int32_t side) { return d.codedWidth > side || d.codedHeight > side; }

uint8_t MotionJpegVerdict(uint8_t engineKind, const FilmDescription& d, int32_t chroma) {
    if (engineKind == kEngineD3d11va) return kVerdictCodecOrInterface;
    // Chroma 1 is 4:2:0, the one layout taken here; NVDEC has a verdict of its own for the others.
    if (chroma != 1) return engineKind == kEngineNvdec ? kVerdictMotionJpegChromaOnNvdec : kVerdictChroma;
    if (d.bitDepth != 8) return kVerdictBitDepth;
    if (LargerThan(d, kMotionJpegLargestSide)) return kVerdictTooLarge;
    return kVerdictTaken;
}

uint8_t H264Verdict(uint8_t engineKind, const FilmDescription& d, int32_t chroma) {
    if (engineKind == kEngineNvdec) {
        // NVDEC takes 4:2:0 and 4:2:2 here, while the other interfaces take 4:2:0 at 8 bits only.
        if (chroma == 3) return kVerdictChroma;
        if (d.bitDepth != 8 && d.bitDepth != 10) return kVerdictBitDepth;
    } else {
        if (chroma != 1) return kVerdictChroma;
        if (d.bitDepth != 8) return kVerdictBitDepth;
    }
    return LargerThan(d, kLongGopLargestSide) ? kVerdictTooLarge : kVerdictTaken;
}

uint8_t HevcVerdict(uint8_t engineKind, const FilmDescription& d, int32_t chroma) {
    if (engineKind == kEngineNvdec) {
        // No chroma test for NVDEC: the precheck has already refused layouts other than 4:2:0,
        // 4:2:2 and 4:4:4, and all three pass.
        if (d.bitDepth < 8 || d.bitDepth > 12) return kVerdictBitDepth;
    } else {
        if (chroma != 1) return kVerdictChroma;
        if (d.bitDepth != 8 && d.bitDepth != 10) return kVerdictBitDepth;
    }
    return LargerThan(d, kLongGopLargestSide) ? kVerdictTooLarge : kVerdictTaken;
}

// Rounds up to whole 16-pixel blocks: 1080 gives 68, not 67.
int64_t CeilDiv16(int64_t side) { return (side + 15) / 16; }

}  // namespace

uint64_t VramBytes(const FilmDescription& d) {
    // Keeps a negative side from becoming a huge unsigned number in the cast below.
    if (d.codedWidth <= 0 || d.codedHeight <= 0) return 0;
    const uint64_t p = static_cast<uint64_t>(d.codedWidth) * static_cast<uint64_t>(d.codedHeight);
    const uint64_t planes = p + 2 * (p >> (d.chromaShiftX + d.chromaShiftY));
    // For 1920 x 1080 in 4:2:0, planes is 2073600 + 2 * 518400 = 3110400, so 8 bits give 49766400
    // bytes and 10 bits twice that.
    return planes * (d.bitDepth > 8 ? 32 : 16);
}

int32_t ChromaFormatOf(int32_t shiftX, int32_t shiftY) {
    if (shiftX == 1 && shiftY == 1) return 1;
    if (shiftX == 1 && shiftY == 0) return 2;
    if (shiftX == 0 && shiftY == 0) return 3;
    return 0;
}

uint8_t GpuDecodePrecheck(uint8_t engineKind, const FilmDescription& d) {
    if (engineKind == kEngineNone || d.codecKind == kCodecOther) return kVerdictCodecOrInterface;
    if (!d.formatKnown || !d.plainPlanarYuv) return kVerdictPixelFormat;
    if (d.outputWidth != d.codedWidth || d.outputHeight != d.codedHeight) return kVerdictReduced;
    const int32_t chroma = ChromaFormatOf(d.chromaShiftX, d.chromaShiftY);
    if (chroma == 0) return kVerdictChroma;
    if (IsOddForSubsampling(d)) return kVerdictOddSize;
    // Two zero sizes pass the equality test above, so empty pictures are stopped here, before the
    // codec rules, which only set upper limits.
    if (d.codedWidth <= 0 || d.codedHeight <= 0) return kVerdictPixelFormat;
    switch (d.codecKind) {
        case kCodecMotionJpeg: return MotionJpegVerdict(engineKind, d, chroma);
        case kCodecH264: return H264Verdict(engineKind, d, chroma);
        case kCodecHevc: return HevcVerdict(engineKind, d, chroma);
        default: return kVerdictCodecOrInterface;
    }
}

DecoderCapsKey CapsKeyOf(const FilmDescription& d) {
    return DecoderCapsKey{d.codecKind, ChromaFormatOf(d.chromaShiftX, d.chromaShiftY), d.bitDepth};
}

uint8_t CapsVerdict(const DecoderCaps& caps, const FilmDescription& d) {
    // Without an answer the fixed rules stand alone. Below, a limit of 0 or less counts as not
    // given and is skipped.
    if (!caps.known) return kVerdictTaken;
    if (!caps.supported) return kVerdictCapabilities;
    if (caps.maxWidth > 0 && d.codedWidth > caps.maxWidth) return kVerdictCapabilities;
    if (caps.maxHeight > 0 && d.codedHeight > caps.maxHeight) return kVerdictCapabilities;
    if (caps.minWidth > 0 && d.codedWidth < caps.minWidth) return kVerdictCapabilities;
    if (caps.minHeight > 0 && d.codedHeight < caps.minHeight) return kVerdictCapabilities;
    // Limits the area even when each side fits: 1920 x 1080 is 120 * 68 = 8160 blocks, so a limit
    // of 8160 takes it, but a width of 1936 makes 8228 and is refused.
    if (caps.maxMacroblocks > 0 && CeilDiv16(d.codedWidth) * CeilDiv16(d.codedHeight) > caps.maxMacroblocks) {
        return kVerdictCapabilities;
    }
    return kVerdictTaken;
}
