/*
 * Decides from a clip's facts alone whether the card may decode its ProRes frames, and turns each
 * refusal into words. The checks run in a fixed order and the first that fails gives the code, so
 * a clip with several problems reports one. No state is kept.
 */
#include "media/gpu/gpu_prores_eligibility.h"

namespace {

constexpr int32_t kLargestSide = 16384;
constexpr uint64_t kLargestFrameBytes = 0x20000000;
constexpr double kUnknownFrameRate = 24.0;

bool IsFourFourFourProfile(int32_t profile) { return profile == 5 || profile == 6; }

// The card's work per pixel: 4:4:4 profiles cost more, alpha adds its plane.
double DecodeWeight(const GpuProResClipFacts& facts, int32_t profile) {
    return (facts.alpha ? 0.25 : 0.0) + (IsFourFourFourProfile(profile) ? 1.75 : 1.0);
}

}  // namespace

// The array reference takes exactly four characters plus the terminator. Going through unsigned
// char keeps a character above 127 from sign-extending over the higher bytes. "apch" gives
// 0x68637061.
uint32_t FourCCOf(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

int32_t ProResProfileRank(uint32_t fourcc) {
    if (fourcc == FourCCOf("apco")) return 1;
    if (fourcc == FourCCOf("apcs")) return 2;
    if (fourcc == FourCCOf("apcn")) return 3;
    if (fourcc == FourCCOf("apch")) return 4;
    if (fourcc == FourCCOf("ap4h")) return 5;
    if (fourcc == FourCCOf("ap4x")) return 6;
    return 0;
}

int32_t ProResGpuRefusal(const GpuProResClipFacts& facts) {
    if (!facts.present) return 2;
    const int32_t profile = ProResProfileRank(facts.fourcc);
    if (profile == 0) return 3;
    const int32_t width = facts.decoded_width;
    const int32_t height = facts.decoded_height;
    if (width != facts.full_width || height != facts.full_height) return 4;
    if (!facts.header_read || facts.header_width != width || facts.header_height != height) return 5;
    if (facts.interlaced) return 6;
    // An unknown (zero) frame size shares this code with sizes over 512 MiB.
    if (width > kLargestSide || height > kLargestSide || facts.frame_bytes == 0 ||
        facts.frame_bytes > kLargestFrameBytes)
        return 7;
    // Must come before the multiple-of-8 test, which would also catch odd widths and report 10
    // instead.
    if (!facts.chroma_444 && width % 2 != 0) return 8;
    // In 4:2:2 the half-width chroma must divide by 8 too: 1928 passes as a width, but its chroma
    // width of 964 does not, while 1920 gives 960 and passes.
    const int32_t chroma_width = facts.chroma_444 ? width : width / 2;
    if (width % 8 != 0 || height % 8 != 0 || chroma_width % 8 != 0) return 10;
    if (facts.integrated_capacity > 0.0) {
        const double rate = facts.frame_rate > 0.0 ? facts.frame_rate : kUnknownFrameRate;
        const double needed = static_cast<double>(width) * height * rate * DecodeWeight(facts, profile);
        // Equality passes: 3840 x 2160 at 50 with weight 1.0 needs 414720000, which a capacity of
        // 414720000 still takes. With 4:4:4 and alpha the weight is 2.0 and the same clip is
        // refused.
        if (facts.integrated_capacity < needed) return 9;
    }
    return 0;
}

const char* GpuProResRefusalWords(int32_t code) {
    switch (code) {
        case 1: return "not armed yet";
        case 2: return "not a ProRes film";
        case 3: return "an unknown ProRes profile";
        case 4: return "a reduced picture (proxy tier)";
        case 5: return "a ProRes frame header that does not read";
        case 6: return "an interlaced picture";
        case 7: return "larger than the path takes";
        case 8: return "a 4:2:2 picture of odd width";
        case 9: return "more than this integrated GPU decodes in real time at this frame rate";
        case 10: return "a picture size FFmpeg's Vulkan ProRes decoder gets wrong (sides not multiples of 8)";
        default: return "";
    }
}
