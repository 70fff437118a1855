/*
 * Turns the planes of a frame into packed RGB or RGBA codes in integer arithmetic, sixteen pixels
 * at a step. DescribeFullChromaFrame looks the frame's format up in a table and borrows its plane
 * pointers; ConvertFullChroma then splits the picture into bands, and ConvertFullChromaRows sends
 * each band to the AVX2 rows or to the plain ones here. The plain path picks a template by sample
 * size, alpha and chroma layout, so that the pixel loop itself holds no such tests. Bands share
 * the described planes, the chroma row plan and the two matrices, all only read, and each writes
 * its own output rows.
 */
#include "media/decode/picture_conversion/full_chroma_rgb.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "foundation/concurrency.h"
#include "media/gpu/chroma_row_plan.h"
#include "media/decode/picture_conversion/full_chroma_pixel.h"

namespace {

// One input format this converter takes and how its planes lie. In the table halvedDown comes only
// together with halvedAcross, and alpha only with unhalved chroma; ConvertRowsOfDepth relies on
// both.
struct RoadFormat {
    AVPixelFormat format;
    AVPixelFormat converted;  // the full-chroma format it is converted as
    int32_t depth;
    bool halvedAcross;
    bool halvedDown;
    bool alpha;
    bool fullRange;
};

// The 4:2:2 entries name the 4:4:4 format of their depth and range, since repeating each chroma
// sample across gives just that. The 4:2:0 entries name 4:4:0: widened across, their chroma is
// still half as tall.
constexpr RoadFormat kRoadFormats[] = {
    {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV444P, 8, false, false, false, false},
    {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUVJ444P, 8, false, false, false, true},
    {AV_PIX_FMT_YUV444P10LE, AV_PIX_FMT_YUV444P10LE, 10, false, false, false, false},
    {AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUV444P12LE, 12, false, false, false, false},
    {AV_PIX_FMT_YUVA444P, AV_PIX_FMT_YUVA444P, 8, false, false, true, false},
    {AV_PIX_FMT_YUVA444P10LE, AV_PIX_FMT_YUVA444P10LE, 10, false, false, true, false},
    {AV_PIX_FMT_YUVA444P12LE, AV_PIX_FMT_YUVA444P12LE, 12, false, false, true, false},
    {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P, 8, true, false, false, false},
    {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P, 8, true, false, false, true},
    {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE, 10, true, false, false, false},
    {AV_PIX_FMT_YUV422P12LE, AV_PIX_FMT_YUV444P12LE, 12, true, false, false, false},
    {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV440P, 8, true, true, false, false},
    {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ440P, 8, true, true, false, true},
    {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV440P10LE, 10, true, true, false, false},
    {AV_PIX_FMT_YUV420P12LE, AV_PIX_FMT_YUV440P12LE, 12, true, true, false, false},
};

// Scans the table for an exact format match; the pointer stays valid for the life of the process.
// Null means the format is not taken, as for semi-planar or big-endian ones.
const RoadFormat* RoadFormatOf(int format) {
    for (const RoadFormat& road : kRoadFormats) {
        if (road.format == format) return &road;
    }
    return nullptr;
}

// Divides by 65536, rounding halves up, and saturates to 16 bits. For limited-range luma 76309 *
// 8192 / 65536 is 9538.6, which gives 9539.
int32_t RoundToInt16(int64_t value) {
    const int64_t rounded = (value + (1 << 15)) >> 16;
    if (rounded < -0x7FFF) return static_cast<int16_t>(0x8000);
    return static_cast<int32_t>(std::min<int64_t>(rounded, 0x7FFF));
}

// Derives the matrix from libswscale's own coefficient table, which holds the two green terms as
// positive numbers, hence their negation here. The integer divisions come before the rounding and
// truncate, so reordering them could change a coefficient by one and with it some output bytes.
FullChromaMatrix FullChromaMatrixFor(bool fullRange) {
    const int* inverse = sws_getCoefficients(SWS_CS_DEFAULT);
    int64_t crv = inverse[0], cbu = inverse[1], cgu = -inverse[2], cgv = -inverse[3];
    int64_t cy = 1 << 16, oy = 0;
    if (fullRange) {
        // Full-range chroma spans 255 steps where limited range spans 224, so its coefficients
        // shrink by that ratio. Luma keeps factor 1, a yCoeff of 8192, and no offset.
        crv = crv * 224 / 255;
        cbu = cbu * 224 / 255;
        cgu = cgu * 224 / 255;
        cgv = cgv * 224 / 255;
    } else {
        // Stretches the 219 luma steps from 16 to 235 over 255. The offset becomes 8192, which is
        // 8-bit sample 16 after its shift by 9, so black gives 0; sample 235 gives (120320 - 8192)
        // * 9539 + 2097152, whose top bits are 255.
        cy = cy * 255 / 219;
        oy = 16 << 16;
    }
    FullChromaMatrix k;
    k.yCoeff = RoundToInt16(cy * (1 << 13));
    k.yOffset = RoundToInt16(oy * (1 << 9));
    k.v2r = RoundToInt16(crv * (1 << 13));
    k.v2g = RoundToInt16(cgv * (1 << 13));
    k.u2g = RoundToInt16(cgu * (1 << 13));
    k.u2b = RoundToInt16(cbu * (1 << 13));
    return k;
}

}  // namespace

// Both matrices are built on the first call, which the language makes safe between threads, and
// the returned reference stays valid afterwards.
const FullChromaMatrix& FullChromaMatrixOf(bool fullRange) {
    static const FullChromaMatrix limited = FullChromaMatrixFor(false);
    static const FullChromaMatrix full = FullChromaMatrixFor(true);
    return fullRange ? full : limited;
}

namespace {

// One picture row's chroma, centred, one value a chroma column.
template <typename Sample>
[[gnu::always_inline]] inline void CentreChromaRow(const Sample* first, const Sample* next, const ChromaRowStep& step,
                                                   int32_t columns, int32_t depth, int32_t* out) {
    // Both rows are read for every column even when the step uses only the first, so `next` has to
    // point at a readable row in any case.
    for (int32_t c = 0; c < columns; ++c) out[c] = CentredChroma(first[c], next[c], step, depth);
}

// Sixteen pixels at a time in the compiler's vector types. They never cross a
// call (every function taking them is inlined), so the warning that their
// passing differs between instruction sets does not apply (CMakeLists.txt).
using I32x16 = int32_t __attribute__((vector_size(64)));
using U32x16 = uint32_t __attribute__((vector_size(64)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U16x8 = uint16_t __attribute__((vector_size(16)));

// Maps a sample type to the vectors that hold sixteen luma or unhalved chroma samples, or the
// eight chroma samples that serve sixteen columns.
template <typename Sample>
struct Lanes;
template <>
struct Lanes<uint8_t> {
    using Sixteen = U8x16;
    using Eight = U8x8;
};
template <>
struct Lanes<uint16_t> {
    using Sixteen = U16x16;
    using Eight = U16x8;
};

// Reads exactly sixteen samples; copying through memcpy lets `from` have any alignment. The caller
// must know that all sixteen lie inside the row.
template <typename Sample>
[[gnu::always_inline]] inline I32x16 LoadSixteen(const Sample* from) {
    typename Lanes<Sample>::Sixteen samples;
    std::memcpy(&samples, from, sizeof(samples));
    return __builtin_convertvector(samples, I32x16);
}

// Eight halved chroma samples, each repeated for its two columns.
template <typename Sample>
[[gnu::always_inline]] inline I32x16 LoadEightTwice(const Sample* from) {
    typename Lanes<Sample>::Eight samples;
    std::memcpy(&samples, from, sizeof(samples));
    const I32x8 wide = __builtin_convertvector(samples, I32x8);
    return __builtin_shufflevector(wide, wide, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
}

// Eight centred chroma values, each repeated for its two columns.
[[gnu::always_inline]] inline I32x16 LoadEightCentredTwice(const int32_t* from) {
    I32x8 wide;
    std::memcpy(&wide, from, sizeof(wide));
    return __builtin_shufflevector(wide, wide, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
}

// The vector form of CodeOf. The sums come in unsigned so that passing 31 bits wraps in a defined
// way; read as signed they are then negative and become 0. The upper clamp must precede the shift,
// as narrowing to bytes keeps only the low 8 bits: a sum of 1 << 30 would shift to 256 and come
// out as 0 instead of 255.
[[gnu::always_inline]] inline U8x16 CodesOf(U32x16 sums) {
    I32x16 value = reinterpret_cast<I32x16>(sums);
    value = value < 0 ? 0 : value;
    value = value > kTop30 ? kTop30 : value;
    return __builtin_convertvector(value >> 22, U8x16);
}

// Interleaves three channels of sixteen pixels into 48 bytes.
[[gnu::always_inline]] inline void StoreRgb(U8x16 r, U8x16 g, U8x16 b, uint8_t* out) {
    // Indices 0 to 15 pick from the first operand and 16 to 31 from the second. These three lay
    // out red and green with a filler 0 wherever a blue byte belongs, and the next three replace
    // the fillers. The first 16 bytes end on red of pixel 5, so the second vector starts with
    // green 5 and the third with blue 10.
    const U8x16 rg0 = __builtin_shufflevector(r, g, 0, 16, 0, 1, 17, 0, 2, 18, 0, 3, 19, 0, 4, 20, 0, 5);
    const U8x16 rg1 = __builtin_shufflevector(r, g, 21, 0, 6, 22, 0, 7, 23, 0, 8, 24, 0, 9, 25, 0, 10, 26);
    const U8x16 rg2 = __builtin_shufflevector(r, g, 0, 11, 27, 0, 12, 28, 0, 13, 29, 0, 14, 30, 0, 15, 31, 0);
    const U8x16 out0 = __builtin_shufflevector(rg0, b, 0, 1, 16, 3, 4, 17, 6, 7, 18, 9, 10, 19, 12, 13, 20, 15);
    const U8x16 out1 = __builtin_shufflevector(rg1, b, 0, 21, 2, 3, 22, 5, 6, 23, 8, 9, 24, 11, 12, 25, 14, 15);
    const U8x16 out2 = __builtin_shufflevector(rg2, b, 26, 1, 2, 27, 4, 5, 28, 7, 8, 29, 10, 11, 30, 13, 14, 31);
    std::memcpy(out, &out0, 16);
    std::memcpy(out + 16, &out1, 16);
    std::memcpy(out + 32, &out2, 16);
}

// Interleaves four channels of sixteen pixels into 64 bytes.
[[gnu::always_inline]] inline void StoreRgba(U8x16 r, U8x16 g, U8x16 b, U8x16 a, uint8_t* out) {
    // Pairs red with green and blue with alpha, then interleaves the pairs two bytes at a time, so
    // each output vector holds four whole pixels.
    const U8x16 rgLow = __builtin_shufflevector(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const U8x16 rgHigh = __builtin_shufflevector(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const U8x16 baLow = __builtin_shufflevector(b, a, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const U8x16 baHigh = __builtin_shufflevector(b, a, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const U8x16 out0 = __builtin_shufflevector(rgLow, baLow, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
    const U8x16 out1 =
        __builtin_shufflevector(rgLow, baLow, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
    const U8x16 out2 = __builtin_shufflevector(rgHigh, baHigh, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
    const U8x16 out3 =
        __builtin_shufflevector(rgHigh, baHigh, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
    std::memcpy(out, &out0, 16);
    std::memcpy(out + 16, &out1, 16);
    std::memcpy(out + 32, &out2, 16);
    std::memcpy(out + 48, &out3, 16);
}

// Chroma of one picture row, already centred (rows halved down); null for
// chroma read straight from the planes.
struct CentredChroma {
    // Inside this namespace the type's name hides the function CentredChroma from here on, so
    // CentreChromaRow, which calls that function, has to stand above it.
    const int32_t* u = nullptr;
    const int32_t* v = nullptr;
};

// Chroma for columns x to x + 15, less its zero. With `centred` given, `row` is not touched and
// may be null. As x is a multiple of 16, x / 2 starts on the first column of a chroma pair.
template <typename Sample, bool kHalved>
[[gnu::always_inline]] inline I32x16 ChromaSixteen(const Sample* row, const int32_t* centred, int32_t x,
                                                   int32_t shift) {
    if (centred != nullptr) return LoadEightCentredTwice(centred + x / 2);
    return ((kHalved ? LoadEightTwice(row + x / 2) : LoadSixteen(row + x)) << shift) - kChromaZero;
}

// Converts one row, whole groups of sixteen first and the remaining columns one by one with the
// same integer steps, so a pixel's bytes do not depend on which loop made them. `rows` must hold
// the alpha row when kAlpha is set.
template <typename Sample, bool kHalved, bool kAlpha>
[[gnu::always_inline]] inline void ConvertRow(const Sample* const* rows, CentredChroma centred, int32_t width,
                                              int32_t depth, const FullChromaMatrix& k, uint8_t* out) {
    constexpr int32_t kBytes = kAlpha ? 4 : 3;
    const int32_t shift = 17 - depth;
    const int32_t alphaShift = 15 - depth;
    int32_t x = 0;
    // Stopping at the last full sixteen keeps loads and stores inside the row: a width of 1366
    // takes 85 groups and leaves 6 columns to the loops below.
    for (; x + 16 <= width; x += 16) {
        const I32x16 y = LoadSixteen(rows[0] + x);
        const I32x16 u = ChromaSixteen<Sample, kHalved>(rows[1], centred.u, x, shift);
        const I32x16 v = ChromaSixteen<Sample, kHalved>(rows[2], centred.v, x, shift);
        const U32x16 luma = reinterpret_cast<U32x16>(((y << shift) - k.yOffset) * k.yCoeff + kHalfCode);
        const U8x16 r = CodesOf(luma + reinterpret_cast<U32x16>(v * k.v2r));
        const U8x16 g = CodesOf(luma + reinterpret_cast<U32x16>(v * k.v2g) + reinterpret_cast<U32x16>(u * k.u2g));
        const U8x16 b = CodesOf(luma + reinterpret_cast<U32x16>(u * k.u2b));
        uint8_t* to = out + static_cast<std::ptrdiff_t>(x) * kBytes;
        if constexpr (kAlpha) {
            // Rounding can reach 256, hence the clamp: a 10-bit 1023 gives (32736 + 64) >> 7 =
            // 256.
            I32x16 a = ((LoadSixteen(rows[3] + x) << alphaShift) + 64) >> 7;
            a = a > 255 ? 255 : a;
            StoreRgba(r, g, b, __builtin_convertvector(a, U8x16), to);
        } else {
            StoreRgb(r, g, b, to);
        }
    }
    // Centred chroma comes only from ConvertRowsHalvedDown, which has no alpha, so a pixel here is
    // 3 bytes. The planes' chroma pointers are null on that path, so the last loop must not run.
    if (centred.u != nullptr) {
        for (; x < width; ++x) ConvertCentred(rows[0][x], shift, centred.u[x / 2], centred.v[x / 2], k, out + x * 3);
        return;
    }
    for (; x < width; ++x) ConvertPixel(rows, x, kHalved ? x / 2 : x, depth, kAlpha, k, out + x * kBytes);
}

// For chroma as tall as the picture: every plane is read at the picture's own row number. `out` is
// the top of the whole picture, not of the band, since `row` counts from the picture's first row.
template <typename Sample, bool kHalved, bool kAlpha>
[[gnu::always_inline]] inline void ConvertRowsOf(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow,
                                                 uint8_t* out, std::ptrdiff_t outStride) {
    const FullChromaMatrix& k = FullChromaMatrixOf(planes.fullRange);
    const int32_t planeCount = kAlpha ? 4 : 3;
    for (int32_t row = firstRow; row < endRow; ++row) {
        const Sample* rows[4] = {};
        for (int32_t p = 0; p < planeCount; ++p) {
            // Strides count bytes, so the row is found before the cast to the sample type. They
            // are signed, which lets frames stored bottom-up work too.
            rows[p] = reinterpret_cast<const Sample*>(planes.planes[p] + planes.strides[p] * row);
        }
        ConvertRow<Sample, kHalved, kAlpha>(rows, {}, planes.width, planes.depth, k, out + outStride * row);
    }
}

// Planes halved both ways: each row's chroma is made from its step's rows first.
template <typename Sample>
[[gnu::always_inline]] inline void ConvertRowsHalvedDown(const FullChromaPlanes& planes, int32_t firstRow,
                                                         int32_t endRow, uint8_t* out, std::ptrdiff_t outStride) {
    const FullChromaMatrix& k = FullChromaMatrixOf(planes.fullRange);
    // An odd side rounds up: 1919 columns have 960 chroma columns, the last one serving a single
    // picture column.
    const int32_t columns = (planes.width + 1) / 2;
    const int32_t lastChromaRow = (planes.height + 1) / 2 - 1;
    // Allocated once a call, so each band has its own scratch rows. Each half has room for
    // `columns` + 8 values: at 1920 wide, u starts at 0 and v at 968 of 1936.
    std::vector<int32_t> centred(2 * static_cast<std::size_t>(columns) + 16);
    int32_t* u = centred.data();
    int32_t* v = centred.data() + columns + 8;
    const auto chromaRow = [&](int32_t plane, int32_t row) {
        return reinterpret_cast<const Sample*>(planes.planes[plane] + planes.strides[plane] * row);
    };
    for (int32_t row = firstRow; row < endRow; ++row) {
        const ChromaRowStep& step = planes.halvedDown->rows[static_cast<std::size_t>(row)];
        // A step names its first chroma row and the one below it. At the bottom there is none
        // below, so the last row stands in: with 1080 rows the highest is 539, and a step starting
        // there pairs 539 with itself.
        const int32_t next = std::min(step.first + 1, lastChromaRow);
        CentreChromaRow(chromaRow(1, step.first), chromaRow(1, next), step, columns, planes.depth, u);
        CentreChromaRow(chromaRow(2, step.first), chromaRow(2, next), step, columns, planes.depth, v);
        // Only luma is set; ConvertRow takes chroma from u and v and leaves the null entries
        // alone.
        const Sample* rows[4] = {chromaRow(0, row)};
        ConvertRow<Sample, true, false>(rows, {u, v}, planes.width, planes.depth, k, out + outStride * row);
    }
}

template <typename Sample>
[[gnu::always_inline]] inline void ConvertRowsOfDepth(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow,
                                                      uint8_t* out, std::ptrdiff_t outStride) {
    // halvedDown is tested first because 4:2:0 planes have halvedAcross set too, and the later
    // branch would read chroma at the picture's row number, past the end of its planes.
    if (planes.halvedDown != nullptr) {
        ConvertRowsHalvedDown<Sample>(planes, firstRow, endRow, out, outStride);
    } else if (planes.alpha) {
        ConvertRowsOf<Sample, false, true>(planes, firstRow, endRow, out, outStride);
    } else if (planes.halvedAcross) {
        ConvertRowsOf<Sample, true, false>(planes, firstRow, endRow, out, outStride);
    } else {
        ConvertRowsOf<Sample, false, false>(planes, firstRow, endRow, out, outStride);
    }
}

bool ProcessorHasAvx2() {
    // Asked once a process; the init call makes the answer valid even before static constructors
    // have run.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

}  // namespace

// Passes over the entries halved across, so 4:2:2 planes get the format of their widened form: 10
// bits, limited range and no alpha give YUV444P10LE. A combination the table lacks, such as 10
// bits at full range, gives AV_PIX_FMT_NONE.
int FullChromaFormatOf(const FullChromaPlanes& planes) {
    for (const RoadFormat& road : kRoadFormats) {
        if (road.depth == planes.depth && road.alpha == planes.alpha && road.fullRange == planes.fullRange &&
            !road.halvedAcross) {
            return road.converted;
        }
    }
    return AV_PIX_FMT_NONE;
}

// Copies pointers, not samples, so the frame must outlive the use of `planes`. After a false
// return `planes` may be partly filled and must not be converted.
bool DescribeFullChromaFrame(const AVFrame& frame, FullChromaPlanes& planes) {
    const RoadFormat* road = RoadFormatOf(frame.format);
    if (road == nullptr || frame.width < 1 || frame.height < 1) return false;
    const int32_t planeCount = road->alpha ? 4 : 3;
    for (int32_t p = 0; p < planeCount; ++p) {
        if (frame.data[p] == nullptr) return false;
        planes.planes[p] = frame.data[p];
        planes.strides[p] = frame.linesize[p];
    }
    planes.width = frame.width;
    planes.height = frame.height;
    planes.depth = road->depth;
    planes.halvedAcross = road->halvedAcross;
    // The plan depends on the height alone; failing to get one refuses the frame, since a null
    // halvedDown would otherwise mean chroma of full height.
    planes.halvedDown = road->halvedDown ? ChromaRowPlanFor(frame.height) : nullptr;
    if (road->halvedDown && planes.halvedDown == nullptr) return false;
    planes.alpha = road->alpha;
    planes.fullRange = road->fullRange;
    return true;
}

void ConvertFullChromaRowsPlain(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                                std::ptrdiff_t outStride) {
    // Callers may ask for rows beyond the picture; the range is cut to it, and an empty one writes
    // nothing.
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, planes.height);
    if (firstRow >= endRow || planes.width < 1) return;
    if (planes.depth == 8) {
        ConvertRowsOfDepth<uint8_t>(planes, firstRow, endRow, out, outStride);
    } else {
        // Samples of 10 and 12 bits are read as native 16-bit integers, which fits their
        // little-endian formats on a little-endian processor.
        ConvertRowsOfDepth<uint16_t>(planes, firstRow, endRow, out, outStride);
    }
}

// Cuts the range before choosing, so that both paths get only rows the picture has.
void ConvertFullChromaRows(const FullChromaPlanes& planes, int32_t firstRow, int32_t endRow, uint8_t* out,
                           std::ptrdiff_t outStride) {
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, planes.height);
    if (firstRow >= endRow || planes.width < 1) return;
    if (ProcessorHasAvx2()) {
        ConvertFullChromaRowsAvx2(planes, firstRow, endRow, out, outStride);
    } else {
        ConvertFullChromaRowsPlain(planes, firstRow, endRow, out, outStride);
    }
}

void ConvertFullChroma(const FullChromaPlanes& planes, uint8_t* out, std::ptrdiff_t outStride, int32_t bands,
                       const std::function<void()>& alongside) {
    // Bands of fewer than 16 rows cost more to hand out than they save.
    const int32_t count = std::clamp(std::min(bands, planes.height / 16), 1, 16);
    // A band's end is computed just as the next band's start, so the bands meet without gap or
    // overlap and the last ends at the height. For 1080 rows in 7 bands the first two are 0 to 154
    // and 154 to 308. The product is taken in 64 bits so that it cannot overflow.
    const auto convertBand = [&](int32_t band) {
        const auto first = static_cast<int32_t>(static_cast<int64_t>(planes.height) * band / count);
        const auto end = static_cast<int32_t>(static_cast<int64_t>(planes.height) * (band + 1) / count);
        ConvertFullChromaRows(planes, first, end, out, outStride);
    };
    // A single band with nothing beside it runs on the calling thread without going through the
    // pool.
    if (!alongside && count == 1) {
        convertBand(0);
        return;
    }
    // Index 0, the first handed out, runs `alongside` on whichever thread
    // takes it, so that it starts at once; the others are the bands.
    const uint64_t firstBand = alongside ? 1 : 0;
    RunParallelFor(static_cast<uint64_t>(count) + firstBand, [&](uint64_t index) {
        if (index < firstBand) {
            alongside();
        } else {
            convertBand(static_cast<int32_t>(index - firstBand));
        }
    });
}
