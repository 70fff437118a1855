// The 8-bit packed-RGB rows on AVX-512. A channel's 30-bit sum is linear in
// the samples, so the samples stay as they are, 16-bit pairs of (luma,
// chroma) take the matrix in one multiply-add, and the sum's constant and
// its scaling come after: (pairs + q) << k equals the plain rows' 32-bit sum
// but for its low k bits, which the code (the sum's bits 22 to 29) never
// reads, and it wraps past 31 bits as theirs does. The bytes are placed by
// two byte permutes an output register.
#include "media/decode/picture_conversion/full_chroma_avx512.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

// Clang ignores GCC's target pragma, and the fuzz build uses clang.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi,avx512vnni")
#endif

namespace {

// Word indices that make sixteen (luma, chroma) pairs from a table of 32
// luma words and one of 32 chroma words.
struct PairIndices {
    uint16_t full[2][32] = {};    // [half of the 32 pixels]: chroma word i for pixel i
    uint16_t halved[4][32] = {};  // [quarter of 64 pixels]: chroma word i / 2 for pixel i
    constexpr PairIndices() {
        for (int block = 0; block < 4; ++block) {
            for (int i = 0; i < 16; ++i) {
                const int lumaWord = 16 * (block % 2) + i;
                if (block < 2) {
                    full[block][2 * i] = static_cast<uint16_t>(lumaWord);
                    full[block][2 * i + 1] = static_cast<uint16_t>(32 + lumaWord);
                }
                halved[block][2 * i] = static_cast<uint16_t>(lumaWord);
                halved[block][2 * i + 1] = static_cast<uint16_t>(32 + (16 * block + i) / 2);
            }
        }
    }
};
constexpr PairIndices kPairIndices;

// Where pixel p's code lands in a channel's 64 bytes after the in-lane
// packs of its four 16-pixel sums: lane, then block, then pixel.
constexpr int PackedPosition(int p) { return 16 * ((p % 16) / 4) + 4 * (p / 16) + p % 4; }

// Byte indices for the three 64-byte parts of 64 pixels' packed RGB: red
// and green from one two-table permute, blue merged in by a second.
struct RgbIndices {
    uint8_t redGreen[3][64] = {};
    uint8_t blue[3][64] = {};
    uint64_t blueMask[3] = {};
    constexpr RgbIndices() {
        for (int part = 0; part < 3; ++part) {
            for (int e = 0; e < 64; ++e) {
                const int at = 64 * part + e;
                const int from = PackedPosition(at / 3);
                if (at % 3 == 2) {
                    blue[part][e] = static_cast<uint8_t>(from);
                    blueMask[part] |= uint64_t{1} << e;
                } else {
                    redGreen[part][e] = static_cast<uint8_t>(from + (at % 3 == 1 ? 64 : 0));
                }
            }
        }
    }
};
constexpr RgbIndices kRgbIndices;

__m512i Load64(const void* from) { return _mm512_loadu_si512(from); }

__m512i Pair(int32_t first, int32_t second) {
    return _mm512_set1_epi32(
        static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFF)));
}

bool FitsInt16(int64_t value) { return value >= -32768 && value <= 32767; }

// The matrix as pair factors and the sums' constants scaled down by 2^shift.
struct WideMatrix {
    __m512i lumaRed, lumaGreen, greenOfU, lumaBlue;
    __m512i red, green, blue;
    bool fits = false;

    WideMatrix(const FullChromaMatrix& k, bool mean) {
        // A mean of two rows is their sum at half the scale: the luma factor doubles instead.
        const int shift = mean ? 8 : 9;
        const int64_t luma = mean ? 2 * int64_t{k.yCoeff} : k.yCoeff;
        fits = FitsInt16(luma);
        lumaRed = Pair(static_cast<int32_t>(luma), k.v2r);
        lumaGreen = Pair(static_cast<int32_t>(luma), k.v2g);
        greenOfU = Pair(0, k.u2g);
        lumaBlue = Pair(static_cast<int32_t>(luma), k.u2b);
        const int64_t base = int64_t{kHalfCode} - int64_t{k.yOffset} * k.yCoeff;
        // The floor of each constant over 2^shift; its low bits lie under the code's.
        red = _mm512_set1_epi32(static_cast<int32_t>((base - int64_t{kChromaZero} * k.v2r) >> shift));
        green =
            _mm512_set1_epi32(static_cast<int32_t>((base - int64_t{kChromaZero} * (int64_t{k.v2g} + k.u2g)) >> shift));
        blue = _mm512_set1_epi32(static_cast<int32_t>((base - int64_t{kChromaZero} * k.u2b) >> shift));
    }
};

// One channel's codes of sixteen pixels as 32-bit lanes: the plain rows'
// sum shifted down by 22, wrapped as theirs.
// (The shifts in vector types: GCC 12's shift intrinsics warn of an undefined
// operand they never read.)
using I32x16 = int32_t __attribute__((vector_size(64)));

template <int kShift>
__m512i CodesOf(__m512i sums) {
    return reinterpret_cast<__m512i>((reinterpret_cast<I32x16>(sums) << kShift) >> 22);
}

// Sixty-four codes of a channel from its four blocks' sums, packed in lanes.
template <int kShift>
__m512i Packed(const __m512i* sums) {
    const __m512i low = _mm512_packs_epi32(CodesOf<kShift>(sums[0]), CodesOf<kShift>(sums[1]));
    const __m512i high = _mm512_packs_epi32(CodesOf<kShift>(sums[2]), CodesOf<kShift>(sums[3]));
    return _mm512_packus_epi16(low, high);
}

void StoreRgb(__m512i red, __m512i green, __m512i blue, uint8_t* out) {
    for (int part = 0; part < 3; ++part) {
        const __m512i rg = _mm512_permutex2var_epi8(red, Load64(kRgbIndices.redGreen[part]), green);
        const __m512i rgb =
            _mm512_mask_permutexvar_epi8(rg, kRgbIndices.blueMask[part], Load64(kRgbIndices.blue[part]), blue);
        _mm512_storeu_si512(out + 64 * part, rgb);
    }
}

__m512i Words(const uint8_t* from) {
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
}

// Thirty-two chroma words from column `c`: a row's, or the sum of two rows'.
template <bool kMean>
__m512i ChromaWords(const uint8_t* const* rows, int32_t c) {
    const __m512i first = Words(rows[0] + c);
    if constexpr (kMean) {
        return _mm512_add_epi16(first, Words(rows[1] + c));
    } else {
        return first;
    }
}

// Sixty-four pixels from `x`. The four 16-pixel blocks are unrolled so that
// their sums stay in registers.
template <bool kHalved, bool kMean>
void ConvertBlock(const uint8_t* luma, const WideRowChroma& chroma, int32_t x, const WideMatrix& m, uint8_t* out) {
    const __m512i y[2] = {Words(luma + x), Words(luma + x + 32)};
    __m512i u[2], v[2];
    if constexpr (kHalved) {
        u[0] = u[1] = ChromaWords<kMean>(chroma.u, x / 2);
        v[0] = v[1] = ChromaWords<kMean>(chroma.v, x / 2);
    } else {
        u[0] = Words(chroma.u[0] + x);
        u[1] = Words(chroma.u[0] + x + 32);
        v[0] = Words(chroma.v[0] + x);
        v[1] = Words(chroma.v[0] + x + 32);
    }
    __m512i red[4], green[4], blue[4];
#pragma GCC unroll 4
    for (int block = 0; block < 4; ++block) {
        const __m512i index = Load64(kHalved ? kPairIndices.halved[block] : kPairIndices.full[block % 2]);
        const __m512i yv = _mm512_permutex2var_epi16(y[block / 2], index, v[block / 2]);
        const __m512i yu = _mm512_permutex2var_epi16(y[block / 2], index, u[block / 2]);
        red[block] = _mm512_dpwssd_epi32(m.red, yv, m.lumaRed);
        green[block] = _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(m.green, yv, m.lumaGreen), yu, m.greenOfU);
        blue[block] = _mm512_dpwssd_epi32(m.blue, yu, m.lumaBlue);
    }
    constexpr int kShift = kMean ? 8 : 9;
    StoreRgb(Packed<kShift>(red), Packed<kShift>(green), Packed<kShift>(blue),
             out + static_cast<std::ptrdiff_t>(x) * 3);
}

template <bool kHalved, bool kMean>
int32_t ConvertBlocks(const uint8_t* luma, const WideRowChroma& chroma, int32_t width, const WideMatrix& m,
                      uint8_t* out) {
    int32_t x = 0;
    for (; x + 64 <= width; x += 64) ConvertBlock<kHalved, kMean>(luma, chroma, x, m, out);
    return x;
}

}  // namespace

int32_t ConvertRgbBlocksAvx512(const uint8_t* luma, const WideRowChroma& chroma, int32_t width,
                               const FullChromaMatrix& k, uint8_t* out) {
    const WideMatrix m(k, chroma.mean);
    if (!m.fits) return 0;
    if (!chroma.halved) return ConvertBlocks<false, false>(luma, chroma, width, m, out);
    if (chroma.mean) return ConvertBlocks<true, true>(luma, chroma, width, m, out);
    return ConvertBlocks<true, false>(luma, chroma, width, m, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool ProcessorHasWideRows() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vnni") != 0;
    }();
    return has;
}
