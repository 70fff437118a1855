#pragma once
// The full-chroma converter's arithmetic shared by its plain and its AVX2
// rows: libswscale's integer colour matrix and one pixel's codes from it.
#include <algorithm>
#include <cstdint>

#include "media/gpu/chroma_row_plan.h"
#include "media/decode/picture_conversion/full_chroma_rgb.h"

// libswscale's integer colour matrix for its default colour space at the
// sample range, in the units its full-chroma output works in: samples scaled
// to 15 bits and then by 4, sums of 30 bits of which the top 8 are the code.
struct FullChromaMatrix {
    int32_t yOffset = 0;
    int32_t yCoeff = 0;
    int32_t v2r = 0;
    int32_t v2g = 0;
    int32_t u2g = 0;
    int32_t u2b = 0;
};

// The matrix for limited- or full-range samples.
const FullChromaMatrix& FullChromaMatrixOf(bool fullRange);

constexpr int32_t kTop30 = (1 << 30) - 1;
constexpr int32_t kHalfCode = 1 << 21;
constexpr int32_t kChromaZero = 128 << 9;

// One channel's code from its 30-bit sum; a sum past 31 bits wraps negative
// and gives 0, as in libswscale, whose sums are unsigned.
inline uint8_t CodeOf(uint32_t sum) {
    const auto value = static_cast<int32_t>(sum);
    return static_cast<uint8_t>(std::clamp(value, 0, kTop30) >> 22);
}

inline uint8_t AlphaOf(int32_t sample, int32_t depth) {
    return static_cast<uint8_t>(std::min(((sample << (15 - depth)) + 64) >> 7, 255));
}

// One pixel from its luma sample and its centred chroma (`u`, `v` in the
// sums' units less the zero).
inline void ConvertCentred(int32_t lumaSample, int32_t shift, int32_t u, int32_t v, const FullChromaMatrix& k,
                           uint8_t* out) {
    const uint32_t luma = static_cast<uint32_t>(((lumaSample << shift) - k.yOffset) * k.yCoeff + kHalfCode);
    out[0] = CodeOf(luma + static_cast<uint32_t>(v * k.v2r));
    out[1] = CodeOf(luma + static_cast<uint32_t>(v * k.v2g) + static_cast<uint32_t>(u * k.u2g));
    out[2] = CodeOf(luma + static_cast<uint32_t>(u * k.u2b));
}

template <typename Sample>
inline void ConvertPixel(const Sample* const* rows, int32_t x, int32_t chromaX, int32_t depth, bool alpha,
                         const FullChromaMatrix& k, uint8_t* out) {
    const int32_t shift = 17 - depth;
    ConvertCentred(rows[0][x], shift, (rows[1][chromaX] << shift) - kChromaZero,
                   (rows[2][chromaX] << shift) - kChromaZero, k, out);
    if (alpha) out[3] = AlphaOf(rows[3][x], depth);
}

// One chroma column's centred value for a picture row from the chroma rows
// its step names. The mean and the weighted sum keep the bits the
// sample-based rows would round away: the weighted sum works over 15-bit
// samples with its zero and half a unit of rounding, then scales by 1/1024.
constexpr int32_t kWeightedStart = (1 << 9) - (128 << 19);

inline int32_t CentredChroma(int32_t first, int32_t next, const ChromaRowStep& step, int32_t depth) {
    const int32_t shift = 17 - depth;
    if (step.kind == ChromaRowKind::kFirst) return (first << shift) - kChromaZero;
    if (step.kind == ChromaRowKind::kMean) return ((first + next) << (shift - 1)) - kChromaZero;
    const int32_t up = 15 - depth;
    return (kWeightedStart + step.firstWeight * (first << up) + step.nextWeight * (next << up)) >> 10;
}

// Rows [firstRow, endRow) on AVX2, for processors that have it.
void ConvertFullChromaRowsAvx2(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                               std::ptrdiff_t outStride);
