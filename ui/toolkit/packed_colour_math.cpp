/*
 * Takes packed colours apart by shifts, with alpha in the top byte, and puts them together again.
 * Multiplying and laying over stay in integers, while contrast is computed in floating point from
 * linearised channels. ReadableInkOn and InkWithContrastOn both decide by PackedContrastRatio: the
 * first switches straight to black or white, the second moves there in steps.
 */
#include "ui/toolkit/packed_colour_math.h"

#include <algorithm>
#include <cmath>

uint32_t MultiplyPackedColors(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFFu;
        const uint32_t y = (b >> shift) & 0xFFu;
        // Adding 127 rounds to nearest: 100 x 130 is 13000, which gives 51 where plain division
        // gives 50. 255 x 255 gives 255, so white leaves the other colour unchanged and no channel
        // spills into the next.
        result |= ((x * y + 127u) / 255u) << shift;
    }
    return result;
}

uint32_t WithPackedAlpha(uint32_t colour, uint32_t alpha) { return (colour & ~0xFF000000u) | ((alpha & 0xFFu) << 24); }

uint32_t PackedColourOver(uint32_t top, uint32_t bottom) {
    const uint32_t alpha = top >> 24;
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t t = (top >> shift) & 0xFFu, b = (bottom >> shift) & 0xFFu;
        // The two weights add up to 255, so the result stays within a byte: 200 at alpha 128 over
        // 100 gives 150.
        result |= ((t * alpha + b * (255u - alpha) + 127u) / 255u) << shift;
    }
    return result;
}

namespace {

float ChannelLuminance(uint32_t colour, int shift) {
    const float c = static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
    // The sRGB decoding curve, linear near black; luminance must be summed from linear light, not
    // from stored values.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float RelativeLuminance(uint32_t colour) {
    return 0.2126f * ChannelLuminance(colour, 0) + 0.7152f * ChannelLuminance(colour, 8) +
           0.0722f * ChannelLuminance(colour, 16);
}

}  // namespace

float PackedContrastRatio(uint32_t a, uint32_t b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black, and black on white gives 1.05 / 0.05 = 21.
    // Larger over smaller makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

uint32_t ReadableInkOn(uint32_t fill, uint32_t ink) {
    constexpr float kReadable = 3.0f;
    if (PackedContrastRatio(fill, ink) >= kReadable) return ink;
    const uint32_t alpha = ink & 0xFF000000u;
    const uint32_t black = 0x00000000u, white = 0x00FFFFFFu;
    return (PackedContrastRatio(fill, black) >= PackedContrastRatio(fill, white) ? black : white) | alpha;
}

uint32_t InkWithContrastOn(uint32_t fill, uint32_t ink, float least) {
    // One channel's value, shared by all three, since black and white are grey levels.
    const uint32_t target = PackedContrastRatio(fill, 0u) >= PackedContrastRatio(fill, 0x00FFFFFFu) ? 0u : 0xFFu;
    constexpr int kSteps = 20;
    uint32_t mixed = ink;
    // Each step mixes from the original ink, so rounding does not build up: channel 100 toward 255
    // is 139 at step 5. Step 20 is pure black or white, returned even if it misses the wanted
    // contrast.
    for (int step = 0; step <= kSteps && PackedContrastRatio(fill, mixed) < least; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        mixed = ink & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const float c = static_cast<float>((ink >> shift) & 0xFFu);
            mixed |= static_cast<uint32_t>(std::lround(c + (static_cast<float>(target) - c) * t)) << shift;
        }
    }
    return mixed;
}
