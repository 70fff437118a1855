#include "media/gpu/nvdec_capability_probe.h"

#include "platform/nvdec_decoder_caps.h"

namespace gpu_decode {

namespace {

// The driver's number of the codec, 0 for one it has no query for.
int32_t DriverCodecOf(uint8_t codecKind) {
    switch (codecKind) {
        case kCodecMotionJpeg: return kNvdecCodecJpeg;
        case kCodecH264: return kNvdecCodecH264;
        case kCodecHevc: return kNvdecCodecHevc;
        default: return 0;
    }
}

}  // namespace

DecoderCaps AskDecoderDriver(uint8_t engineKind, const DecoderCapsKey& key) {
    DecoderCaps caps;
    const int32_t codec = DriverCodecOf(key.codecKind);
    NvdecCapsAnswer answer;
    // NVDEC is named without a card number, so its device is the first card.
    if (engineKind != kEngineNvdec || codec == 0 || !NvdecDecoderCaps(0, codec, key.chromaFormat, key.bitDepth, answer))
        return caps;
    caps.known = 1;
    caps.supported = answer.supported ? 1 : 0;
    caps.maxWidth = static_cast<int32_t>(answer.max_width);
    caps.maxHeight = static_cast<int32_t>(answer.max_height);
    caps.minWidth = answer.min_width;
    caps.minHeight = answer.min_height;
    caps.maxMacroblocks = answer.max_macroblocks;
    return caps;
}

const char* DecoderDriverProbeName() { return NvdecCapsQueryLoaded() ? "nvdec" : "none"; }

}  // namespace gpu_decode
