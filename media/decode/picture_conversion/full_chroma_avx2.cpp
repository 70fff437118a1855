// The full-chroma converter's rows on AVX2: the same integer steps as the
// plain rows (full_chroma_pixel.h), eight 32-bit lanes at a time. The chroma
// terms of a column are worked out once and repeated for the columns that
// share it, and the codes are narrowed by saturating packs, which clip the
// 30-bit sums exactly as the plain rows' clamp does. On processors with the
// AVX-512 rows (full_chroma_avx512.h), 8-bit packed RGB rows take those for
// their 64-pixel blocks and these for the rest.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "media/gpu/chroma_row_plan.h"
#include "media/decode/picture_conversion/full_chroma_avx512.h"
#include "media/decode/picture_conversion/full_chroma_pixel.h"
#include "media/decode/picture_conversion/full_chroma_rgb.h"

// Clang ignores GCC's target pragma, and the fuzz build uses clang.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// Samples deeper than 8 bits lie in 16-bit words, so pointer steps on this type count samples, not
// bytes, at each depth.
template <int kDepth>
using SampleOf = std::conditional_t<kDepth == 8, uint8_t, uint16_t>;

// Reads exactly eight samples, 8 bytes at depth 8 and 16 bytes otherwise, at any alignment, and
// widens them without sign. The caller must have eight samples left in the row.
template <int kDepth>
inline __m256i LoadEight(const SampleOf<kDepth>* from) {
    if constexpr (kDepth == 8) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)));
    } else {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    }
}

// The matrix broadcast once per call of ConvertRowsOfDepth and then only read, so the row loops
// need not rebuild these registers.
struct Matrix {
    __m256i yOffset, yCoeff, half, v2r, v2g, u2g, u2b, zero;
    explicit Matrix(const FullChromaMatrix& k)
        : yOffset(_mm256_set1_epi32(k.yOffset)),
          yCoeff(_mm256_set1_epi32(k.yCoeff)),
          half(_mm256_set1_epi32(kHalfCode)),
          v2r(_mm256_set1_epi32(k.v2r)),
          v2g(_mm256_set1_epi32(k.v2g)),
          u2g(_mm256_set1_epi32(k.u2g)),
          u2b(_mm256_set1_epi32(k.u2b)),
          zero(_mm256_set1_epi32(kChromaZero)) {}
};

// The chroma parts of the three sums for sixteen pixels, two registers each.
struct Terms {
    // Index 0 holds pixels 0 to 7 of the block and index 1 pixels 8 to 15, the order in which
    // Narrowed takes its two registers.
    __m256i r[2], g[2], b[2];
};

// Takes u and v already centred on zero. The multiplies keep the low 32 bits, so a sum that
// overflows wraps instead of saturating.
inline void TermsOf(__m256i u, __m256i v, const Matrix& m, __m256i& r, __m256i& g, __m256i& b) {
    r = _mm256_mullo_epi32(v, m.v2r);
    g = _mm256_add_epi32(_mm256_mullo_epi32(v, m.v2g), _mm256_mullo_epi32(u, m.u2g));
    b = _mm256_mullo_epi32(u, m.u2b);
}

// Eight columns' terms, each repeated for the two pixels it serves.
inline Terms TermsTwice(__m256i u, __m256i v, const Matrix& m) {
    __m256i r, g, b;
    TermsOf(u, v, m, r, g, b);
    // These permutes cross the 128-bit lanes, which an unpack would not, so the pixels stay in
    // order: column 3 lands in lanes 6 and 7 of the first register, column 4 in lanes 0 and 1 of
    // the second. Repeating the products instead of the samples halves the multiplies.
    const __m256i low = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i high = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    Terms t;
    t.r[0] = _mm256_permutevar8x32_epi32(r, low);
    t.r[1] = _mm256_permutevar8x32_epi32(r, high);
    t.g[0] = _mm256_permutevar8x32_epi32(g, low);
    t.g[1] = _mm256_permutevar8x32_epi32(g, high);
    t.b[0] = _mm256_permutevar8x32_epi32(b, low);
    t.b[1] = _mm256_permutevar8x32_epi32(b, high);
    return t;
}

// Brings a sample of any depth to one 17-bit scale, so a single kChromaZero serves them all: 128
// at depth 8, 512 at depth 10 and 2048 at depth 12 all become 65536 before the subtraction.
template <int kDepth>
inline __m256i Centred(__m256i samples, const Matrix& m) {
    return _mm256_sub_epi32(_mm256_slli_epi32(samples, 17 - kDepth), m.zero);
}

// Chroma with one sample a pixel.
template <int kDepth>
struct FullChroma {
    const SampleOf<kDepth>* u;
    const SampleOf<kDepth>* v;
    Terms Block(int32_t x, const Matrix& m) const {
        Terms t;
        for (int half = 0; half < 2; ++half) {
            TermsOf(Centred<kDepth>(LoadEight<kDepth>(u + x + 8 * half), m),
                    Centred<kDepth>(LoadEight<kDepth>(v + x + 8 * half), m), m, t.r[half], t.g[half], t.b[half]);
        }
        return t;
    }
    // The scalar form of the same centring, for the tail of a row; it must match Centred, or a
    // seam would show where the vector blocks end.
    void Pixel(int32_t x, int32_t& cu, int32_t& cv) const {
        cu = (u[x] << (17 - kDepth)) - kChromaZero;
        cv = (v[x] << (17 - kDepth)) - kChromaZero;
    }
};

// Chroma halved across: one sample for each pair of columns.
template <int kDepth>
struct HalvedChroma {
    const SampleOf<kDepth>* u;
    const SampleOf<kDepth>* v;
    Terms Block(int32_t x, const Matrix& m) const {
        // x must be even, or the pairs would slip by one pixel; ConvertRow's blocks start at
        // multiples of 16. Eight chroma samples cover the sixteen pixels, so nothing past the
        // chroma row's end is read.
        return TermsTwice(Centred<kDepth>(LoadEight<kDepth>(u + x / 2), m),
                          Centred<kDepth>(LoadEight<kDepth>(v + x / 2), m), m);
    }
    void Pixel(int32_t x, int32_t& cu, int32_t& cv) const {
        // With an odd width the last column has a sample to itself: at width 117, pixel 116 takes
        // sample 58, so the chroma row must hold 59 samples, the half rounded up.
        cu = (u[x / 2] << (17 - kDepth)) - kChromaZero;
        cv = (v[x / 2] << (17 - kDepth)) - kChromaZero;
    }
};

// Chroma halved both ways: each column's value made from the row step's two rows.
template <int kDepth, ChromaRowKind kKind>
struct StepChroma {
    const SampleOf<kDepth>* u[2];  // the first row and the next
    const SampleOf<kDepth>* v[2];
    ChromaRowStep step;
    // Only the weighted kind of Column reads these; Pixel takes its weights from `step`.
    __m256i firstWeight, nextWeight;

    StepChroma(const SampleOf<kDepth>* const* us, const SampleOf<kDepth>* const* vs, const ChromaRowStep& s)
        : u{us[0], us[1]},
          v{vs[0], vs[1]},
          step(s),
          firstWeight(_mm256_set1_epi32(s.firstWeight)),
          nextWeight(_mm256_set1_epi32(s.nextWeight)) {}

    // The kind is a template parameter, so the choice costs nothing per block. All three branches
    // return centred values on the 17-bit scale that TermsOf expects.
    __m256i Column(const SampleOf<kDepth>* const* rows, int32_t c, const Matrix& m) const {
        const __m256i first = LoadEight<kDepth>(rows[0] + c);
        if constexpr (kKind == ChromaRowKind::kFirst) {
            return Centred<kDepth>(first, m);
        } else if constexpr (kKind == ChromaRowKind::kMean) {
            const __m256i sum = _mm256_add_epi32(first, LoadEight<kDepth>(rows[1] + c));
            // One bit less of shift does the halving, so the half in an odd sum survives
            // unrounded: at depth 8, samples 100 and 103 add to 203, and 203 << 8 is 51968, which
            // is 101.5 << 9.
            return _mm256_sub_epi32(_mm256_slli_epi32(sum, 16 - kDepth), m.zero);
        } else {
            const __m256i next = LoadEight<kDepth>(rows[1] + c);
            // Samples go to 15 bits before weighting. The shift by 10 then lands on the other
            // branches' 17-bit scale when the two weights add up to 4096 (15 + 12 - 10). There is
            // no subtraction of m.zero here: the sum starts from kWeightedStart instead, and the
            // arithmetic shift keeps the sign of negative results.
            const __m256i a = _mm256_mullo_epi32(firstWeight, _mm256_slli_epi32(first, 15 - kDepth));
            const __m256i b = _mm256_mullo_epi32(nextWeight, _mm256_slli_epi32(next, 15 - kDepth));
            return _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(kWeightedStart), a), b), 10);
        }
    }
    Terms Block(int32_t x, const Matrix& m) const { return TermsTwice(Column(u, x / 2, m), Column(v, x / 2, m), m); }
    void Pixel(int32_t x, int32_t& cu, int32_t& cv) const {
        // The plain helper picks its formula from `step` at run time, so the step's kind must be
        // the kKind this type was instantiated with, or the tail would differ from the blocks.
        cu = CentredChroma(u[0][x / 2], u[1][x / 2], step, kDepth);
        cv = CentredChroma(v[0][x / 2], v[1][x / 2], step, kDepth);
    }
};

// Sixteen codes in order from two registers of 30-bit sums.
inline __m256i Narrowed(__m256i low, __m256i high) {
    // After the shift a lane lies between -512 and 511, so this pack loses nothing; the clip to
    // 0..255 comes with the later unsigned pack, which turns 300 into 255 and -5 into 0. The pack
    // works within 128-bit lanes and leaves the quarters as low, high, low, high; 0xD8 swaps the
    // middle two back into order.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(_mm256_srai_epi32(low, 22), _mm256_srai_epi32(high, 22)), 0xD8);
}

// Shuffle masks that place sixteen pixels' bytes of one channel into the
// three 16-byte parts of their packed RGB.
struct RgbMasks {
    int8_t byPart[3][3][16] = {};  // [part][channel][byte]
    constexpr RgbMasks() {
        for (int part = 0; part < 3; ++part) {
            for (int channel = 0; channel < 3; ++channel) {
                for (int byte = 0; byte < 16; ++byte) {
                    const int at = 16 * part + byte;
                    // An index with its top bit set makes the byte shuffle write zero, so the
                    // three channels can simply be ORed together. For example, byte 0 of part 1 is
                    // byte 16 of the output: 16 % 3 is 1 and 16 / 3 is 5, so it takes green of
                    // pixel 5.
                    byPart[part][channel][byte] = at % 3 == channel ? static_cast<int8_t>(at / 3) : int8_t{-128};
                }
            }
        }
    }
};
constexpr RgbMasks kRgbMasks;

inline __m128i Mask(int part, int channel) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRgbMasks.byPart[part][channel]));
}

// Writes exactly 48 bytes, the size of sixteen pixels, so the last block of a row does not spill
// past it.
inline void StoreRgb(__m128i r, __m128i g, __m128i b, uint8_t* out) {
    for (int part = 0; part < 3; ++part) {
        const __m128i bytes =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, Mask(part, 0)), _mm_shuffle_epi8(g, Mask(part, 1))),
                         _mm_shuffle_epi8(b, Mask(part, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), bytes);
    }
}

// Thirty-two pixels' packed RGB from their codes in order, each channel's
// bytes placed by one 32-byte shuffle a part: the low half holds the part
// of the first sixteen pixels, the high half that of the next sixteen.
inline void StoreRgb32(__m256i r, __m256i g, __m256i b, uint8_t* out) {
    // The 256-bit shuffle indexes within each 128-bit lane, so one mask copied to both lanes
    // serves both groups of sixteen.
    for (int part = 0; part < 3; ++part) {
        const __m256i bytes =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(r, _mm256_broadcastsi128_si256(Mask(part, 0))),
                                            _mm256_shuffle_epi8(g, _mm256_broadcastsi128_si256(Mask(part, 1)))),
                            _mm256_shuffle_epi8(b, _mm256_broadcastsi128_si256(Mask(part, 2))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * part), _mm256_castsi256_si128(bytes));
        // Pixel 16 begins at byte 48, so the high halves fill bytes 48 to 95 while the low halves
        // fill 0 to 47.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48 + 16 * part), _mm256_extracti128_si256(bytes, 1));
    }
}

// Interleaving bytes gives RG and BA pairs, and interleaving those pairs as 16-bit units gives
// whole RGBA pixels, four per store. The low halves must go first to keep pixels 0 to 7 ahead of 8
// to 15.
inline void StoreRgba(__m128i r, __m128i g, __m128i b, __m128i a, uint8_t* out) {
    const __m128i rgLow = _mm_unpacklo_epi8(r, g), rgHigh = _mm_unpackhi_epi8(r, g);
    const __m128i baLow = _mm_unpacklo_epi8(b, a), baHigh = _mm_unpackhi_epi8(b, a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(rgLow, baLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(rgLow, baLow));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(rgHigh, baHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(rgHigh, baHigh));
}

template <int kDepth>
inline __m256i LumaSums(const SampleOf<kDepth>* y, const Matrix& m) {
    const __m256i scaled = _mm256_sub_epi32(_mm256_slli_epi32(LoadEight<kDepth>(y), 17 - kDepth), m.yOffset);
    // The rounding half is added here, once, because the same luma sum goes into all three
    // channels; the chroma terms must not carry it again.
    return _mm256_add_epi32(_mm256_mullo_epi32(scaled, m.yCoeff), m.half);
}

// Sixteen alpha codes in order.
template <int kDepth>
inline __m128i AlphaCodes(const SampleOf<kDepth>* a) {
    // Half of the 7 bits shifted out, so codes round to nearest: a 10-bit 514 becomes 16448, then
    // 16512 >> 7 = 129. At depth 8 the value comes back unchanged. A 10-bit 1023 gives 256, which
    // the unsigned pack below clips to 255.
    const __m256i round = _mm256_set1_epi32(64);
    __m256i half[2];
    for (int h = 0; h < 2; ++h) {
        half[h] =
            _mm256_srai_epi32(_mm256_add_epi32(_mm256_slli_epi32(LoadEight<kDepth>(a + 8 * h), 15 - kDepth), round), 7);
    }
    const __m256i codes = _mm256_permute4x64_epi64(_mm256_packs_epi32(half[0], half[1]), 0xD8);
    // Packing the register with itself and swapping the middle quarters puts all sixteen bytes in
    // order in the low half, the only half kept.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(codes, codes), 0xD8);
    return _mm256_castsi256_si128(bytes);
}

// Sixteen pixels' codes of each channel, as 16-bit lanes in order.
struct Codes16 {
    __m256i r, g, b;
};

template <int kDepth, typename Chroma>
inline Codes16 CodesOf16(const SampleOf<kDepth>* luma, const Chroma& chroma, int32_t x, const Matrix& m) {
    // The codes returned are still signed and unclipped; Bytes32 clips them.
    const Terms t = chroma.Block(x, m);
    const __m256i y0 = LumaSums<kDepth>(luma + x, m), y1 = LumaSums<kDepth>(luma + x + 8, m);
    return {Narrowed(_mm256_add_epi32(y0, t.r[0]), _mm256_add_epi32(y1, t.r[1])),
            Narrowed(_mm256_add_epi32(y0, t.g[0]), _mm256_add_epi32(y1, t.g[1])),
            Narrowed(_mm256_add_epi32(y0, t.b[0]), _mm256_add_epi32(y1, t.b[1]))};
}

// Thirty-two bytes in order from two sixteen-lane halves of codes.
inline __m256i Bytes32(__m256i first, __m256i next) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, next), 0xD8);
}

// The row from pixel `x` on (the pixels before it done elsewhere).
template <int kDepth, typename Chroma>
void ConvertRow(const SampleOf<kDepth>* luma, const SampleOf<kDepth>* alpha, const Chroma& chroma, int32_t width,
                const FullChromaMatrix& k, const Matrix& m, uint8_t* out, int32_t x = 0) {
    // The presence of an alpha row alone decides the pixel size. For 117 pixels of RGB from x = 0,
    // the loops below take 96 pixels by 32, then 16, then 5 singly; from x = 64 they take 32, 16
    // and 5.
    const int32_t pixelBytes = alpha != nullptr ? 4 : 3;
    // Packed RGB goes out 32 pixels at a time, which halves the byte shuffles.
    for (; alpha == nullptr && x + 32 <= width; x += 32) {
        const Codes16 a = CodesOf16<kDepth>(luma, chroma, x, m), b = CodesOf16<kDepth>(luma, chroma, x + 16, m);
        StoreRgb32(Bytes32(a.r, b.r), Bytes32(a.g, b.g), Bytes32(a.b, b.b), out + static_cast<std::ptrdiff_t>(x) * 3);
    }
    // For packed RGB this runs at most once, as fewer than 32 pixels are left; rows with alpha
    // take all their blocks here.
    for (; x + 16 <= width; x += 16) {
        const Terms t = chroma.Block(x, m);
        const __m256i y0 = LumaSums<kDepth>(luma + x, m), y1 = LumaSums<kDepth>(luma + x + 8, m);
        const __m256i r = Narrowed(_mm256_add_epi32(y0, t.r[0]), _mm256_add_epi32(y1, t.r[1]));
        const __m256i g = Narrowed(_mm256_add_epi32(y0, t.g[0]), _mm256_add_epi32(y1, t.g[1]));
        const __m256i b = Narrowed(_mm256_add_epi32(y0, t.b[0]), _mm256_add_epi32(y1, t.b[1]));
        // Once the quarters are swapped, the low half holds the sixteen red bytes and the high
        // half the green ones, so one pack clips two channels.
        const __m256i rg = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, g), 0xD8);
        const __m256i bb = _mm256_permute4x64_epi64(_mm256_packus_epi16(b, b), 0xD8);
        uint8_t* to = out + static_cast<std::ptrdiff_t>(x) * pixelBytes;
        const __m128i r8 = _mm256_castsi256_si128(rg), g8 = _mm256_extracti128_si256(rg, 1);
        const __m128i b8 = _mm256_castsi256_si128(bb);
        if (alpha != nullptr) {
            StoreRgba(r8, g8, b8, AlphaCodes<kDepth>(alpha + x), to);
        } else {
            StoreRgb(r8, g8, b8, to);
        }
    }
    // Handles the last 0 to 15 pixels one by one, so no vector load or store reaches beyond the
    // row.
    for (; x < width; ++x) {
        int32_t u = 0, v = 0;
        chroma.Pixel(x, u, v);
        uint8_t* to = out + static_cast<std::ptrdiff_t>(x) * pixelBytes;
        ConvertCentred(luma[x], 17 - kDepth, u, v, k, to);
        if (alpha != nullptr) to[3] = AlphaOf(alpha[x], kDepth);
    }
}

template <int kDepth>
const SampleOf<kDepth>* RowOf(const FullChromaPlanes& planes, int32_t plane, int32_t row) {
    // The stride is applied before the cast, so it counts in the plane pointer's own units and not
    // in samples of kDepth.
    return reinterpret_cast<const SampleOf<kDepth>*>(planes.planes[plane] + planes.strides[plane] * row);
}

// A row's leading 64-pixel blocks on the wider rows where they apply; the pixels done.
template <int kDepth>
int32_t WideBlocks(const SampleOf<kDepth>* luma, const SampleOf<kDepth>* const* us, const SampleOf<kDepth>* const* vs,
                   bool halved, bool mean, int32_t width, const FullChromaMatrix& k, uint8_t* out) {
    // The wider rows read bytes only. For deeper samples the branch is discarded at compile time,
    // as 16-bit pointers would not fit WideRowChroma, and 0 leaves the whole row to ConvertRow.
    if constexpr (kDepth == 8) {
        // This test must come before the call: the AVX-512 instructions would fault on a processor
        // that lacks them.
        if (!ProcessorHasWideRows()) return 0;
        WideRowChroma chroma;
        chroma.u[0] = us[0];
        chroma.u[1] = us[1];
        chroma.v[0] = vs[0];
        chroma.v[1] = vs[1];
        chroma.halved = halved;
        chroma.mean = mean;
        // The result is a multiple of 64, possibly 0, so ConvertRow can resume at it with its
        // chroma pairs still aligned: a 117-pixel row resumes at 64.
        return ConvertRgbBlocksAvx512(luma, chroma, width, k, out);
    } else {
        return 0;
    }
}

template <int kDepth, ChromaRowKind kKind>
void ConvertStepRow(const FullChromaPlanes& planes, int32_t row, const ChromaRowStep& step, const FullChromaMatrix& k,
                    const Matrix& m, uint8_t* out) {
    // Chroma rows are half the picture's, rounded up: heights 8 and 9 end at chroma rows 3 and 4.
    const int32_t lastChromaRow = (planes.height + 1) / 2 - 1;
    // At the bottom edge the last chroma row stands in for the one after it, so both pointers stay
    // within the plane.
    const int32_t next = step.first < lastChromaRow ? step.first + 1 : lastChromaRow;
    const SampleOf<kDepth>* us[2] = {RowOf<kDepth>(planes, 1, step.first), RowOf<kDepth>(planes, 1, next)};
    const SampleOf<kDepth>* vs[2] = {RowOf<kDepth>(planes, 2, step.first), RowOf<kDepth>(planes, 2, next)};
    const SampleOf<kDepth>* luma = RowOf<kDepth>(planes, 0, row);
    int32_t done = 0;
    // WideRowChroma can express one row or the mean of two but no other weights, so weighted rows
    // start at pixel 0 on AVX2.
    if constexpr (kKind != ChromaRowKind::kWeighted) {
        done = WideBlocks<kDepth>(luma, us, vs, true, kKind == ChromaRowKind::kMean, planes.width, k, out);
    }
    ConvertRow<kDepth>(luma, nullptr, StepChroma<kDepth, kKind>(us, vs, step), planes.width, k, m, out, done);
}

template <int kDepth>
void ConvertRowsOfDepth(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                        std::ptrdiff_t outStride) {
    const FullChromaMatrix& k = FullChromaMatrixOf(planes.fullRange);
    const Matrix m(k);
    for (int32_t row = firstRow; row < endRow; ++row) {
        // `out` is the start of picture row 0, not of firstRow: the offset uses the absolute row
        // number, so calls for separate ranges of rows share one `out`.
        uint8_t* to = out + outStride * row;
        const SampleOf<kDepth>* luma = RowOf<kDepth>(planes, 0, row);
        if (planes.halvedDown != nullptr) {
            // The plan is indexed by the absolute picture row, so it needs an entry for every row
            // up to endRow.
            const ChromaRowStep& step = planes.halvedDown->rows[static_cast<std::size_t>(row)];
            if (step.kind == ChromaRowKind::kFirst) {
                ConvertStepRow<kDepth, ChromaRowKind::kFirst>(planes, row, step, k, m, to);
            } else if (step.kind == ChromaRowKind::kMean) {
                ConvertStepRow<kDepth, ChromaRowKind::kMean>(planes, row, step, k, m, to);
            } else {
                // Every kind other than kFirst and kMean ends up here. Choosing once per row keeps
                // the test out of the pixel loops.
                ConvertStepRow<kDepth, ChromaRowKind::kWeighted>(planes, row, step, k, m, to);
            }
        } else {
            // The second row stays null because `mean` is passed as false below, and only a mean
            // reads it.
            const SampleOf<kDepth>* const us[2] = {RowOf<kDepth>(planes, 1, row), nullptr};
            const SampleOf<kDepth>* const vs[2] = {RowOf<kDepth>(planes, 2, row), nullptr};
            const int32_t done =
                planes.alpha ? 0 : WideBlocks<kDepth>(luma, us, vs, planes.halvedAcross, false, planes.width, k, to);
            if (planes.halvedAcross) {
                ConvertRow<kDepth>(luma, nullptr, HalvedChroma<kDepth>{us[0], vs[0]}, planes.width, k, m, to, done);
            } else {
                const SampleOf<kDepth>* alpha = planes.alpha ? RowOf<kDepth>(planes, 3, row) : nullptr;
                ConvertRow<kDepth>(luma, alpha, FullChroma<kDepth>{us[0], vs[0]}, planes.width, k, m, to, done);
            }
        }
    }
}

}  // namespace

// The processor must have AVX2 before this is called, since nothing here tests for it. Any depth
// other than 8 or 10 is converted as 12, so the caller must pass only those three.
void ConvertFullChromaRowsAvx2(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                               std::ptrdiff_t outStride) {
    if (planes.depth == 8) {
        ConvertRowsOfDepth<8>(planes, firstRow, endRow, out, outStride);
    } else if (planes.depth == 10) {
        ConvertRowsOfDepth<10>(planes, firstRow, endRow, out, outStride);
    } else {
        ConvertRowsOfDepth<12>(planes, firstRow, endRow, out, outStride);
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
