#include "ui/toolkit/packed_colour_math.h"

uint32_t MultiplyPackedColors(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFFu;
        const uint32_t y = (b >> shift) & 0xFFu;
        result |= ((x * y + 127u) / 255u) << shift;
    }
    return result;
}

uint32_t WithPackedAlpha(uint32_t colour, uint32_t alpha) { return (colour & ~0xFF000000u) | ((alpha & 0xFFu) << 24); }
