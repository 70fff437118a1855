/*
 * Converts half-float RGB or RGBA pixels to and from 16-byte BC6H blocks of 4x4 pixels, treating
 * samples as unsigned and leaving alpha out of the block. Mode tables drive both directions: a
 * layout string per mode is parsed once into a list of header bits, which the decoder scatters
 * into endpoint fields and the encoder gathers from them. Encoding clamps a tile, ranks region
 * shapes per mode by a rough line fit, then quantises, searches and writes the best few, keeping
 * the block with the lowest squared error between half bit patterns. Image functions split the
 * work by block rows and stage tiles that cross the edge, while chunk functions take raw bytes and
 * need sides divisible by 4.
 */
#include "codec/kvor_bc6h.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "codec/kvor_half.h"
#include "codec/kvor_pool.h"
#include "codec/kvor_result.h"

namespace kvor {

namespace {

// ---------------------------------------------------------------------------
// The format's tables.

enum Field : uint8_t { kA0, kB0, kA1, kB1, kShape };

// One header bit's destination. Its place in the block is its position in the ModeLayout array,
// counted from the end of the mode bits.
struct FieldBit {
    uint8_t field;    // Field
    uint8_t channel;  // 0 R, 1 G, 2 B (unused for the shape)
    uint8_t bit;
};

// Code passes modes around as indices into kModes, not as the `value` stored in the block.
struct Mode {
    uint8_t value;      // the mode bits as a number
    uint8_t valueBits;  // 2 or 5
    uint8_t regions;
    // When set, B0, A1 and B1 are stored as signed differences from A0, and `widths` gives the
    // size of those differences. Otherwise they are absolute unsigned values.
    bool transformed;
    uint8_t precision;  // width of endpoint A0
    uint8_t widths[3];  // width of B0, A1, B1 per channel
    const char* layout; // the header fields after the mode bits, lowest bit first
};

// Field names: r/g/b, then w (A0), x (B0), y (A1), z (B1); d is the shape.
// "rw[9:0]" lists bits 0 to 9 in rising block order; "rw[10:15]" lists bit 15
// first, as the format lays out the top bits of the wide one-region modes.
constexpr Mode kModes[14] = {
    {0x00, 2, 2, true, 10, {5, 5, 5},
     "gy[4] by[4] bz[4] rw[9:0] gw[9:0] bw[9:0] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x01, 2, 2, true, 7, {6, 6, 6},
     "gy[5] gz[4] gz[5] rw[6:0] bz[0] bz[1] by[4] gw[6:0] by[5] bz[2] gy[4] bw[6:0] bz[3] bz[5] bz[4] rx[5:0] "
     "gy[3:0] gx[5:0] gz[3:0] bx[5:0] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x02, 5, 2, true, 11, {5, 4, 4},
     "rw[9:0] gw[9:0] bw[9:0] rx[4:0] rw[10] gy[3:0] gx[3:0] gw[10] bz[0] gz[3:0] bx[3:0] bw[10] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x06, 5, 2, true, 11, {4, 5, 4},
     "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10] gz[4] gy[3:0] gx[4:0] gw[10] gz[3:0] bx[3:0] bw[10] bz[1] by[3:0] "
     "ry[3:0] bz[0] bz[2] rz[3:0] gy[4] bz[3] d[4:0]"},
    {0x0A, 5, 2, true, 11, {4, 4, 5},
     "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10] by[4] gy[3:0] gx[3:0] gw[10] bz[0] gz[3:0] bx[4:0] bw[10] by[3:0] "
     "ry[3:0] bz[1] bz[2] rz[3:0] bz[4] bz[3] d[4:0]"},
    {0x0E, 5, 2, true, 9, {5, 5, 5},
     "rw[8:0] by[4] gw[8:0] gy[4] bw[8:0] bz[4] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x12, 5, 2, true, 8, {6, 5, 5},
     "rw[7:0] gz[4] by[4] gw[7:0] bz[2] gy[4] bw[7:0] bz[3] bz[4] rx[5:0] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] "
     "bz[1] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x16, 5, 2, true, 8, {5, 6, 5},
     "rw[7:0] bz[0] by[4] gw[7:0] gy[5] gy[4] bw[7:0] gz[5] bz[4] rx[4:0] gz[4] gy[3:0] gx[5:0] gz[3:0] bx[4:0] "
     "bz[1] by[3:0] ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x1A, 5, 2, true, 8, {5, 5, 6},
     "rw[7:0] bz[1] by[4] gw[7:0] by[5] gy[4] bw[7:0] bz[5] bz[4] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] "
     "bx[5:0] by[3:0] ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x1E, 5, 2, false, 6, {6, 6, 6},
     "rw[5:0] gz[4] bz[0] bz[1] by[4] gw[5:0] gy[5] by[5] bz[2] gy[4] bw[5:0] gz[5] bz[3] bz[5] bz[4] rx[5:0] "
     "gy[3:0] gx[5:0] gz[3:0] bx[5:0] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x03, 5, 1, false, 10, {10, 10, 10}, "rw[9:0] gw[9:0] bw[9:0] rx[9:0] gx[9:0] bx[9:0]"},
    {0x07, 5, 1, true, 11, {9, 9, 9}, "rw[9:0] gw[9:0] bw[9:0] rx[8:0] rw[10] gx[8:0] gw[10] bx[8:0] bw[10]"},
    {0x0B, 5, 1, true, 12, {8, 8, 8}, "rw[9:0] gw[9:0] bw[9:0] rx[7:0] rw[10:11] gx[7:0] gw[10:11] bx[7:0] bw[10:11]"},
    {0x0F, 5, 1, true, 16, {4, 4, 4}, "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10:15] gx[3:0] gw[10:15] bx[3:0] bw[10:15]"},
};

// Bit i of a shape's mask is set when pixel i belongs to region 1.
constexpr uint16_t kShapes[32] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80,
    0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310,
    0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C,
};

// Region 1's anchor pixel per shape (region 0's is pixel 0).
constexpr uint8_t kAnchors[32] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                  15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2};

// Weights are in 64ths, matching the shift by 6 in Interpolate. In both tables entry i and its
// mirror add up to 64 (9 + 55, 26 + 38), and AssignIndices relies on this when it swaps endpoints.
constexpr int32_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int32_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

constexpr int kModeCount = 14;
constexpr int kHalfMaxBits = 31743;  // 0x7BFF, the largest finite half

// The longest layouts, those of the 2-bit modes, hold 80 bits: for mode 0 that is 30 for A0, 45
// for the other endpoints and 5 for the shape. The array must stay large enough, as ParseLayout
// does not check its bound.
struct ModeLayout {
    FieldBit bits[82];
    int count = 0;
};

// Expands a layout string into single bits in block order. It trusts the text to be well formed,
// so a typing error in kModes would yield a wrong layout rather than a failure.
ModeLayout ParseLayout(const char* text) {
    ModeLayout layout;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        // Guards against trailing spaces, which would otherwise be parsed as a field.
        if (!*p) break;
        FieldBit bit{};
        uint8_t field = kShape;
        uint8_t channel = 0;
        if (*p == 'd') {
            ++p;
        } else {
            channel = static_cast<uint8_t>(*p == 'r' ? 0 : *p == 'g' ? 1 : 2);
            ++p;
            field = static_cast<uint8_t>(*p == 'w' ? kA0 : *p == 'x' ? kB0 : *p == 'y' ? kA1 : kB1);
            ++p;
        }
        ++p;  // '['
        int first = 0;
        while (*p >= '0' && *p <= '9') first = first * 10 + (*p++ - '0');
        // A single bit such as "gy[4]" has no second number, so both ends of the range are 4 and
        // the loop below emits one entry.
        int last = first;
        if (*p == ':') {
            ++p;
            last = 0;
            while (*p >= '0' && *p <= '9') last = last * 10 + (*p++ - '0');
        }
        ++p;  // ']'
        // Rising block positions run from the second number towards the first.
        const int direction = first >= last ? 1 : -1;
        // "rw[9:0]" gives first 9 and last 0, so b runs 0, 1 up to 9. "rw[10:15]" gives first 10
        // and last 15, so b runs 15, 14 down to 10. The test sits after the store because the end
        // value itself must be emitted.
        for (int b = last;; b += direction) {
            bit.field = field;
            bit.channel = channel;
            bit.bit = static_cast<uint8_t>(b);
            layout.bits[layout.count++] = bit;
            if (b == first) break;
        }
    }
    return layout;
}

// The local static is parsed on the first call, and the language guarantees one initialisation
// even if several threads arrive together. That matters because blocks are coded from inside
// kvorParallelFor.
const std::array<ModeLayout, kModeCount>& Layouts() {
    static const std::array<ModeLayout, kModeCount> layouts = [] {
        std::array<ModeLayout, kModeCount> parsed;
        for (int m = 0; m < kModeCount; ++m) parsed[m] = ParseLayout(kModes[m].layout);
        return parsed;
    }();
    return layouts;
}

// ---------------------------------------------------------------------------
// Bits of a block.

struct BitWriter {
    // Must be zeroed before the first Put, which only sets bits and does not clear them.
    uint8_t* bytes;
    int position = 0;
    // Stores the lowest bit of the value first and fills each byte from its lowest bit: position
    // 10 is bit 2 of byte 1. Bits of the value above `count` are dropped.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++position) {
            if ((value >> i) & 1u) bytes[position >> 3] |= static_cast<uint8_t>(1u << (position & 7));
        }
    }
};

// Mirror of BitWriter, with the same bit order. It has no bounds check; a block is used up
// exactly, for example 2 mode bits, 80 header bits and 46 index bits in mode 0.
struct BitReader {
    const uint8_t* bytes;
    int position = 0;
    uint32_t Get(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position) {
            value |= static_cast<uint32_t>((bytes[position >> 3] >> (position & 7)) & 1u) << i;
        }
        return value;
    }
};

// ---------------------------------------------------------------------------
// Shared arithmetic of encoder and decoder.

int32_t Unquantize(int32_t q, int precision) {
    // The 16-bit mode already spans the full range, so its values pass through.
    if (precision >= 15) return q;
    if (q == 0) return 0;
    // Zero and the largest code map exactly to the ends of the 16-bit range; the general formula
    // would miss both. In between, a code lands at the middle of its interval: 512 at 10 bits
    // becomes 32800.
    if (q == (1 << precision) - 1) return 0xFFFF;
    return ((q << 16) + 32768) >> precision;
}

// Adding 32 before the shift rounds to the nearest value. Inputs up to 65535 times 64 stay far
// inside 32 bits.
int32_t Interpolate(int32_t a, int32_t b, int32_t weight) { return (a * (64 - weight) + b * weight + 32) >> 6; }

// Scales the 16-bit range down to finite halves: 65535 * 31 / 64 gives 31743, so a decoded sample
// cannot be infinity or NaN.
int32_t FinishUnquantize(int32_t c) { return (c * 31) >> 6; }

// Flipping the sign bit and subtracting it again extends the sign without a branch: with 5 bits,
// 31 becomes 15 and then -1, while 15 becomes 31 and then 15.
int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

// One-region modes carry no shape, so the shape argument is ignored for them.
int RegionOf(int mode, int shape, int pixel) {
    return kModes[mode].regions == 1 ? 0 : (kShapes[shape] >> pixel) & 1;
}

// The anchor is the pixel whose index is stored without its top bit, which counts as 0.
// AssignIndices makes that true on the encoding side.
int AnchorOf(int mode, int shape, int region) { return region == 0 ? 0 : kAnchors[shape]; }

// Index width and weight table must agree: 3 bits address the 8 entries of kWeights3, 4 bits the
// 16 of kWeights4.
int IndexBits(int mode) { return kModes[mode].regions == 2 ? 3 : 4; }

const int32_t* WeightsOf(int mode) { return kModes[mode].regions == 2 ? kWeights3 : kWeights4; }

// Endpoints per region: [region][0 A, 1 B][channel].
using Endpoints = std::array<std::array<std::array<int32_t, 3>, 2>, 2>;

// Reads 2 bits, and 3 more unless those already name one of the two short modes. Low bits 2
// followed by 3 give 2 | 12 = 14, which is 0x0E, so the result is table index 5.
int ModeFromBits(BitReader& reader) {
    uint32_t value = reader.Get(2);
    if (value < 2) return static_cast<int>(value);
    value |= reader.Get(3) << 2;
    // The search can start at 2 because the first two entries are the short modes handled above.
    for (int m = 2; m < kModeCount; ++m) {
        if (kModes[m].value == value) return m;
    }
    return -1;  // reserved
}

}  // namespace

// ---------------------------------------------------------------------------
// Decoder.

void decodeBC6HBlock(const KvorBC6HBlock& block, uint16_t* pixels, uint16_t channels, uint64_t rowStride) {
    if (pixels == nullptr || (channels != 3 && channels != 4)) return;
    BitReader reader{block.bytes};
    const int mode = ModeFromBits(reader);
    // Starts at zero so that a block with a reserved mode decodes to black.
    uint16_t colours[16][3] = {};
    if (mode >= 0) {
        const Mode& info = kModes[mode];
        // Indexed by the Field values, so the rows are A0, B0, A1 and B1. Zeroed because bits are
        // only ORed in, and because one-region modes supply no A1 or B1.
        uint32_t fields[4][3] = {};
        uint32_t shape = 0;
        const ModeLayout& layout = Layouts()[mode];
        for (int i = 0; i < layout.count; ++i) {
            const FieldBit& f = layout.bits[i];
            const uint32_t bit = reader.Get(1);
            if (f.field == kShape) {
                shape |= bit << f.bit;
            } else {
                fields[f.field][f.channel] |= bit << f.bit;
            }
        }
        Endpoints endpoints{};
        const int precision = info.precision;
        const uint32_t mask = (1u << precision) - 1u;
        for (int c = 0; c < 3; ++c) {
            int32_t values[4];
            values[0] = static_cast<int32_t>(fields[kA0][c]);
            for (int f = 1; f < 4; ++f) {
                values[f] = static_cast<int32_t>(fields[f][c]);
                if (info.transformed) {
                    const int32_t delta = SignExtend(fields[f][c], info.widths[c]);
                    // The sum wraps within the mode's precision: at 10 bits, A0 = 1020 with a
                    // difference of +10 gives 1030 & 1023 = 6. Adding in absolute values before
                    // Unquantize is essential, as the differences are in quantised units.
                    values[f] = static_cast<int32_t>(static_cast<uint32_t>(values[0] + delta) & mask);
                }
            }
            endpoints[0][0][c] = Unquantize(values[0], precision);
            endpoints[0][1][c] = Unquantize(values[1], precision);
            endpoints[1][0][c] = Unquantize(values[2], precision);
            endpoints[1][1][c] = Unquantize(values[3], precision);
        }
        const int indexBits = IndexBits(mode);
        const int32_t* weights = WeightsOf(mode);
        // Indices follow the header directly and have no separators, so the pixels must be read in
        // order and each with its exact width.
        for (int p = 0; p < 16; ++p) {
            const int region = RegionOf(mode, static_cast<int>(shape), p);
            const bool anchor = p == AnchorOf(mode, static_cast<int>(shape), region);
            // Reading one bit less for an anchor leaves its top bit 0. Taking the full width here
            // would shift the indices of all later pixels.
            const int32_t index = static_cast<int32_t>(reader.Get(anchor ? indexBits - 1 : indexBits));
            for (int c = 0; c < 3; ++c) {
                const int32_t value =
                    Interpolate(endpoints[region][0][c], endpoints[region][1][c], weights[index]);
                colours[p][c] = static_cast<uint16_t>(FinishUnquantize(value));
            }
        }
    }
    for (int p = 0; p < 16; ++p) {
        uint16_t* out = pixels + static_cast<uint64_t>(p >> 2) * rowStride + static_cast<uint64_t>(p & 3) * channels;
        out[0] = colours[p][0];
        out[1] = colours[p][1];
        out[2] = colours[p][2];
        // 0x3C00 is 1.0 as a half. The block holds no alpha, so RGBA output becomes opaque.
        if (channels == 4) out[3] = 0x3C00;
    }
}

// ---------------------------------------------------------------------------
// Encoder.

namespace {

struct Float3 {
    float v[3];
};

// One 4x4 tile in the forms the encoder needs, all filled by ConditionTile. Line fitting uses
// `linear`; errors are measured on the half bit patterns, which grow roughly with the logarithm of
// the value, so dark and bright pixels weigh more evenly.
struct Tile {
    Float3 linear[16];
    // Half bit patterns from 0 to 31743, the same scale FinishUnquantize produces, so palette
    // entries can be compared with them directly.
    int32_t bits[16][3];
    float bitsAsFloat[16][3];  // the same integers, for the palette searches
};

float PixelError(const int32_t* a, const int32_t* b) {
    float total = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float d = static_cast<float>(a[c] - b[c]);
        total += d * d;
    }
    return total;
}

// The same error on values held as floats: integers below 2^24, so every
// difference is exact and the sums are those of PixelError.
float PixelErrorF(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    float total = d0 * d0;
    total += d1 * d1;
    total += d2 * d2;
    return total;
}

// The nearest palette entry from 0 upward, stopping at the first rise; ties
// keep the lower index. entry(i) gives entry i; pixelError measures.
template <typename Entry, typename Pixel, typename Error>
int NearestEntry(const Entry& entry, int entries, const Pixel* pixel, float& error, Error pixelError) {
    int best = 0;
    float bestError = pixelError(entry(0), pixel);
    // An exact match ends the search, since no later entry can beat it. Entries run along a line
    // between two endpoints, so apart from rounding the distance falls to a minimum and then
    // rises.
    for (int i = 1; i < entries && bestError > 0.0f; ++i) {
        const float e = pixelError(entry(i), pixel);
        if (e > bestError) break;
        if (e < bestError) {
            bestError = e;
            best = i;
        }
    }
    error = bestError;
    return best;
}

// The pixel numbers of one region in rising order; only the first `count` entries are set.
struct Region {
    int pixels[16];
    int count = 0;
};

// Sorts the 16 pixels by region. For a one-region mode they all land in regions[0] and regions[1]
// stays empty.
void RegionsOf(int mode, int shape, Region (&regions)[2]) {
    regions[0].count = regions[1].count = 0;
    for (int p = 0; p < 16; ++p) {
        Region& r = regions[RegionOf(mode, shape, p)];
        r.pixels[r.count++] = p;
    }
}

// The region's error against the quantised palette of (a, b), each entry
// made when a search first reaches it (searches stop at the first rise). A
// sum that reaches `limit` stops there: the caller only asks whether it
// stays below.
float RegionErrorQuantized(const Tile& tile, int mode, const Region& region, const std::array<int32_t, 3>& a,
                           const std::array<int32_t, 3>& b, int* indices, float limit = FLT_MAX) {
    const int precision = kModes[mode].precision;
    const int entries = 1 << IndexBits(mode);
    const int32_t* weights = WeightsOf(mode);
    int32_t ua[3], ub[3];
    for (int c = 0; c < 3; ++c) {
        // Takes absolute quantised endpoints, not differences, and repeats the decoder's steps
        // exactly so that the measured error is the one a decoder will produce.
        ua[c] = Unquantize(a[c], precision);
        ub[c] = Unquantize(b[c], precision);
    }
    float palette[16][3];
    int made = 0;
    auto entry = [&](int i) -> const float* {
        for (; made <= i; ++made) {
            for (int c = 0; c < 3; ++c) {
                palette[made][c] = static_cast<float>(FinishUnquantize(Interpolate(ua[c], ub[c], weights[made])));
            }
        }
        return palette[i];
    };
    float total = 0.0f;
    for (int i = 0; i < region.count; ++i) {
        float e;
        const int index = NearestEntry(entry, entries, tile.bitsAsFloat[region.pixels[i]], e, PixelErrorF);
        // Stored by pixel number rather than by place in the region, so two calls, one per region,
        // fill a single array of 16.
        if (indices) indices[region.pixels[i]] = index;
        total += e;
        // With an early stop the result is partial and the remaining indices are unset. Callers
        // that want indices therefore leave `limit` at its default.
        if (total >= limit) return total;
    }
    return total;
}

// Rough float endpoints of a point set along its main diagonal, refined by Newton steps.
void FitLine(const Float3* points, int count, Float3& x, Float3& y) {
    // Models the palette as four evenly spaced points whatever the mode's real entry count; kC and
    // kE are the shares of x and y in each point.
    constexpr int kSteps = 4;
    constexpr float kC[kSteps] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
    constexpr float kE[kSteps] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (int c = 0; c < 3; ++c) {
        // Starts from the bounding box of the points. At least one point is required, as points[0]
        // is read unconditionally.
        x.v[c] = points[0].v[c];
        y.v[c] = points[0].v[c];
        for (int i = 1; i < count; ++i) {
            x.v[c] = std::min(x.v[c], points[i].v[c]);
            y.v[c] = std::max(y.v[c], points[i].v[c]);
        }
    }
    float d[3];
    float length = 0.0f;
    for (int c = 0; c < 3; ++c) {
        d[c] = y.v[c] - x.v[c];
        length += d[c] * d[c];
    }
    // All points coincide, up to tiny differences. Both endpoints already equal them, and dividing
    // by this squared length would blow up.
    if (length < FLT_MIN) return;
    float middle[3], scaled[3];
    for (int c = 0; c < 3; ++c) {
        middle[c] = (x.v[c] + y.v[c]) / 2.0f;
        scaled[c] = d[c] / length;
    }
    float totals[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i) {
        const float r = (points[i].v[0] - middle[0]) * scaled[0];
        const float g = (points[i].v[1] - middle[1]) * scaled[1];
        const float b = (points[i].v[2] - middle[2]) * scaled[2];
        // A box has four diagonals. Each sum projects the point on one of them, and the diagonal
        // with the largest total of squares follows the points best.
        const float sums[4] = {r + g + b, r + g - b, r - g + b, r - g - b};
        for (int k = 0; k < 4; ++k) totals[k] += sums[k] * sums[k];
    }
    int winner = 0;
    for (int k = 1; k < 4; ++k) {
        if (totals[k] > totals[winner]) winner = k;
    }
    // In the winner's number, bit 1 stands for a reversed green and bit 0 for a reversed blue: 3
    // is r - g - b, so both are swapped. Red needs no swap, as reversing all three channels gives
    // the same line.
    if (winner & 2) std::swap(x.v[1], y.v[1]);
    if (winner & 1) std::swap(x.v[2], y.v[2]);
    // Too short a line to gain from refinement; the chosen diagonal is used as it is.
    if (length < 1.0f / 4096.0f) return;

    // Each round assigns the points to their nearest step and then moves both endpoints to reduce
    // the squared error for that assignment. Eight rounds bound the cost if it does not settle.
    for (int iteration = 0; iteration < 8; ++iteration) {
        Float3 steps[kSteps];
        for (int k = 0; k < kSteps; ++k) {
            for (int c = 0; c < 3; ++c) steps[k].v[c] = x.v[c] * kC[k] + y.v[c] * kE[k];
        }
        float direction[3];
        float l = 0.0f;
        for (int c = 0; c < 3; ++c) {
            direction[c] = y.v[c] - x.v[c];
            l += direction[c] * direction[c];
        }
        // The endpoints may have moved together in an earlier round, so the length is checked
        // again before it is used as a divisor.
        if (l < 1.0f / 4096.0f) break;
        // Scales the projection so that t is 0 at x and 3 at y, letting it be rounded straight to
        // a step number: t = 1.6 selects step 2.
        const float scale = static_cast<float>(kSteps - 1) / l;
        for (float& component : direction) component *= scale;
        float d2X = 0.0f, d2Y = 0.0f;
        float dX[3] = {0.0f, 0.0f, 0.0f}, dY[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < count; ++i) {
            float t = 0.0f;
            for (int c = 0; c < 3; ++c) t += (points[i].v[c] - x.v[c]) * direction[c];
            int k;
            if (t <= 0.0f) {
                k = 0;
            } else if (t >= static_cast<float>(kSteps - 1)) {
                k = kSteps - 1;
            } else {
                k = static_cast<int>(t + 0.5f);
            }
            // Accumulates second derivatives here and first derivatives below. The common factor
            // 1/8 cancels in the update, but it does scale the values compared with the settling
            // threshold.
            d2X += kC[k] * kC[k] / 8.0f;
            d2Y += kE[k] * kE[k] / 8.0f;
            for (int c = 0; c < 3; ++c) {
                const float diff = steps[k].v[c] - points[i].v[c];
                dX[c] += (kC[k] / 8.0f) * diff;
                dY[c] += (kE[k] / 8.0f) * diff;
            }
        }
        // The sum is zero when each point chose the last step, where x has no share. Then x has
        // nothing to fit and must stay, as the division would fail; the y case is the mirror
        // image.
        if (d2X > 0.0f) {
            for (int c = 0; c < 3; ++c) x.v[c] += -dX[c] / d2X;
        }
        if (d2Y > 0.0f) {
            for (int c = 0; c < 3; ++c) y.v[c] += -dY[c] / d2Y;
        }
        bool settled = true;
        for (int c = 0; c < 3; ++c) {
            // Settled once each gradient component is below 1/256 in size; the squares avoid
            // taking absolute values.
            if (dX[c] * dX[c] >= 1.0f / 65536.0f || dY[c] * dY[c] >= 1.0f / 65536.0f) settled = false;
        }
        if (settled) break;
    }
}

// Turns a fitted value into a half bit pattern. Refinement can push endpoints outside the input
// range, so negative results become 0 and anything above the largest finite half, infinity
// included, is capped.
int32_t RoughEndpoint(float value) {
    uint16_t h = kvorFloatToHalf(value);
    if (h & 0x8000u) return 0;
    return std::min<int32_t>(h, kHalfMaxBits);
}

// Estimates how well a shape suits the tile and leaves its endpoints in `rough` for Refine.
// Quantisation is ignored, so the result serves to rank shapes and is not comparable with errors
// from RegionErrorQuantized.
float RoughError(const Tile& tile, int mode, int shape, Endpoints& rough) {
    Region regions[2];
    RegionsOf(mode, shape, regions);
    const int entries = 1 << IndexBits(mode);
    const int32_t* weights = WeightsOf(mode);
    float total = 0.0f;
    for (int r = 0; r < kModes[mode].regions; ++r) {
        const Region& region = regions[r];
        if (region.count == 1 || region.count == 2) {
            const int first = region.pixels[0];
            const int second = region.pixels[region.count - 1];
            for (int c = 0; c < 3; ++c) {
                rough[r][0][c] = tile.bits[first][c];
                rough[r][1][c] = tile.bits[second][c];
            }
            continue;
        }
        Float3 points[16];
        for (int i = 0; i < region.count; ++i) points[i] = tile.linear[region.pixels[i]];
        Float3 x, y;
        FitLine(points, region.count, x, y);
        for (int c = 0; c < 3; ++c) {
            rough[r][0][c] = RoughEndpoint(x.v[c]);
            rough[r][1][c] = RoughEndpoint(y.v[c]);
        }
        int32_t palette[16][3];
        for (int i = 0; i < entries; ++i) {
            // Unquantize and FinishUnquantize are left out because the rough endpoints are already
            // half bit patterns, the unit of tile.bits.
            for (int c = 0; c < 3; ++c) palette[i][c] = Interpolate(rough[r][0][c], rough[r][1][c], weights[i]);
        }
        for (int i = 0; i < region.count; ++i) {
            float e;
            NearestEntry([&palette](int k) { return palette[k]; }, entries, tile.bits[region.pixels[i]], e, PixelError);
            total += e;
        }
    }
    return total;
}

// Bits a value needs in its field.
int BitsNeeded(int32_t value, bool transformed) {
    if (value == 0) return 0;
    if (value > 0) {
        int length = 0;
        while ((value >> length) != 0) ++length;
        // A transformed field is signed and needs a sign bit: 15 takes 5 bits and 16 takes 6. As
        // an unsigned field, 1023 takes 10.
        return transformed ? length + 1 : length;
    }
    int length = 0;
    // The complement gives the magnitude bits of a negative number: -16 becomes 15 and needs 4 + 1
    // = 5 bits, -17 becomes 16 and needs 6. A 5-bit field thus takes -16 to 15, the range
    // SignExtend restores.
    const int32_t complement = ~value;
    while ((complement >> length) != 0) ++length;
    return length + 1;
}

// Replaces B0, A1 and B1 by their differences from A0 in transformed modes;
// false when any value does not fit its field.
bool TransformAndFit(int mode, Endpoints& e) {
    // Works in place and can return false with some channels already converted, so callers pass a
    // copy and drop it on failure.
    const Mode& info = kModes[mode];
    for (int c = 0; c < 3; ++c) {
        if (BitsNeeded(e[0][0][c], false) > info.precision) return false;
        int32_t* others[3] = {&e[0][1][c], &e[1][0][c], &e[1][1][c]};
        // One-region modes have no fields for A1 and B1, so only B0 is checked.
        const int used = info.regions == 2 ? 3 : 1;
        for (int k = 0; k < used; ++k) {
            if (info.transformed) *others[k] -= e[0][0][c];
            if (BitsNeeded(*others[k], info.transformed) > info.widths[c]) return false;
        }
    }
    return true;
}

// Brings the fields back to absolute endpoints, the form AssignIndices and the searches expect,
// using the decoder's masked addition. Modes without differences are absolute already.
void UndoTransform(int mode, Endpoints& e) {
    const Mode& info = kModes[mode];
    if (!info.transformed) return;
    const int32_t mask = (1 << info.precision) - 1;
    for (int c = 0; c < 3; ++c) {
        e[0][1][c] = (e[0][1][c] + e[0][0][c]) & mask;
        e[1][0][c] = (e[1][0][c] + e[0][0][c]) & mask;
        e[1][1][c] = (e[1][1][c] + e[0][0][c]) & mask;
    }
}

// Indices and region errors for quantised endpoints, then the anchor rule:
// an anchor whose index has its top bit set swaps its region's endpoints.
void AssignIndices(const Tile& tile, int mode, int shape, Endpoints& e, int* indices, float* regionErrors) {
    Region regions[2];
    RegionsOf(mode, shape, regions);
    const int top = 1 << (IndexBits(mode) - 1);
    const int last = (1 << IndexBits(mode)) - 1;
    for (int r = 0; r < kModes[mode].regions; ++r) {
        // No limit is passed, so the indices of the whole region are filled in before the anchor
        // is looked at.
        regionErrors[r] = RegionErrorQuantized(tile, mode, regions[r], e[r][0], e[r][1], indices);
        // With 3-bit indices an anchor at 5 has bit 4 set; after the swap it is 7 - 5 = 2, which
        // fits the 2 bits stored for it. Mirrored weights add up to 64, so the palette is merely
        // reversed and the region's error still holds.
        if (indices[AnchorOf(mode, shape, r)] & top) {
            std::swap(e[r][0], e[r][1]);
            for (int i = 0; i < regions[r].count; ++i) indices[regions[r].pixels[i]] = last - indices[regions[r].pixels[i]];
        }
    }
}

// Moves one endpoint channel by halving steps while the region's error drops.
float SearchEndpoint(const Tile& tile, int mode, const Region& region, std::array<int32_t, 3> a,
                     std::array<int32_t, 3> b, int which, int channel, float error, int32_t& moved) {
    // The endpoints are copies, so the caller's stay as they were; the new channel value comes
    // back in `moved` and is the old one if nothing improved. `error` must be the error of the
    // endpoints passed in.
    const int precision = kModes[mode].precision;
    const int32_t top = (1 << precision) - 1;
    std::array<int32_t, 3>& target = which == 0 ? a : b;
    float best = error;
    // At 10 bits the steps run 512, 256 and so on down to 1, so a far jump is tried first and fine
    // adjustment comes last.
    for (int32_t step = 1 << (precision - 1); step >= 1; step >>= 1) {
        const int32_t current = target[channel];
        int32_t keep = current;
        // Both trials start from the same value, and the better one, if any, is kept for the next
        // step size.
        for (int32_t trial : {current - step, current + step}) {
            if (trial < 0 || trial > top) continue;
            target[channel] = trial;
            // Passing the best error so far as the limit cuts off losing trials early; a partial
            // sum at or above it fails the comparison below just as the full sum would.
            const float e = RegionErrorQuantized(tile, mode, region, a, b, nullptr, best);
            if (e < best) {
                best = e;
                keep = trial;
            }
        }
        target[channel] = keep;
    }
    moved = target[channel];
    return best;
}

// Improves a and b in place, one channel at a time. `error` must match the endpoints on entry, as
// it is the mark to beat.
float OptimiseRegion(const Tile& tile, int mode, const Region& region, std::array<int32_t, 3>& a,
                     std::array<int32_t, 3>& b, float error) {
    for (int c = 0; c < 3; ++c) {
        int32_t movedA = a[c], movedB = b[c];
        // Both searches start from the same pair of endpoints, so only the better result may be
        // applied; the two moves were not measured together.
        const float errorA = SearchEndpoint(tile, mode, region, a, b, 0, c, error, movedA);
        const float errorB = SearchEndpoint(tile, mode, region, a, b, 1, c, error, movedB);
        int which = errorA < errorB ? 0 : 1;
        const float taken = which == 0 ? errorA : errorB;
        if (!(taken < error)) continue;
        (which == 0 ? a : b)[c] = which == 0 ? movedA : movedB;
        error = taken;
        for (;;) {
            // After one endpoint moved, the other may have a new best position, so the two take
            // turns. The loop ends because each further turn must strictly lower the error.
            which ^= 1;
            int32_t moved = 0;
            const float e = SearchEndpoint(tile, mode, region, a, b, which, c, error, moved);
            if (!(e < error)) break;
            (which == 0 ? a : b)[c] = moved;
            error = e;
        }
    }
    return error;
}

// Expects endpoints as TransformAndFit leaves them, with differences where the mode uses them, and
// indices that already obey the anchor rule.
void WriteBlock(int mode, int shape, const Endpoints& fields, const int* indices, KvorBC6HBlock& block) {
    std::memset(block.bytes, 0, sizeof block.bytes);
    BitWriter writer{block.bytes};
    const Mode& info = kModes[mode];
    writer.Put(info.value, info.valueBits);
    const ModeLayout& layout = Layouts()[mode];
    for (int i = 0; i < layout.count; ++i) {
        const FieldBit& f = layout.bits[i];
        // The Field number splits into region and endpoint: kA1 is 2, so region 1 and endpoint 0.
        // The cast keeps a negative difference in two's complement, so its low bits are the field:
        // -1 in 5 bits is 11111.
        const uint32_t value = f.field == kShape ? static_cast<uint32_t>(shape)
                                                 : static_cast<uint32_t>(fields[f.field >> 1][f.field & 1][f.channel]);
        writer.Put((value >> f.bit) & 1u, 1);
    }
    const int indexBits = IndexBits(mode);
    for (int p = 0; p < 16; ++p) {
        const int region = RegionOf(mode, shape, p);
        const bool anchor = p == AnchorOf(mode, shape, region);
        // The top bit of an anchor's index is dropped here, which loses nothing because
        // AssignIndices has made it 0.
        writer.Put(static_cast<uint32_t>(indices[p]), anchor ? indexBits - 1 : indexBits);
    }
}

// Lowest error so far over all modes and shapes tried for the tile. It must change together with
// the block, so that the block holds the encoding with this error.
struct Search {
    float best = FLT_MAX;
};

// Tries one mode and shape twice, with the plainly quantised endpoints and with searched ones, and
// overwrites the block only for a lower error than search.best.
void Refine(const Tile& tile, int mode, int shape, const Endpoints& rough, Search& search, KvorBC6HBlock& block) {
    const Mode& info = kModes[mode];
    const int precision = info.precision;
    const int regionCount = info.regions;
    Endpoints e{};
    for (int r = 0; r < regionCount; ++r) {
        for (int k = 0; k < 2; ++k) {
            for (int c = 0; c < 3; ++c) {
                const int32_t v = rough[r][k][c];
                // Below 15 bits the half range is mapped to the code range: 15360, which is 1.0,
                // at 10 bits gives 495, and 31743 gives 1023. Dividing by 31744 keeps the result
                // under the largest code.
                e[r][k][c] = precision < 15 ? (v << precision) / 31744 : v;
            }
        }
    }
    int indices[16] = {};
    float regionErrors[2] = {0.0f, 0.0f};
    // Must come before TransformAndFit: an anchor swap can exchange A0 and B0, which changes the
    // base of the differences and whether they fit.
    AssignIndices(tile, mode, shape, e, indices, regionErrors);
    Endpoints plainFields = e;
    // If the starting endpoints do not fit the fields, the candidate is given up before the costly
    // search.
    if (!TransformAndFit(mode, plainFields)) return;
    Endpoints optimised = plainFields;
    UndoTransform(mode, optimised);

    Region regions[2];
    RegionsOf(mode, shape, regions);
    for (int r = 0; r < regionCount; ++r) {
        OptimiseRegion(tile, mode, regions[r], optimised[r][0], optimised[r][1], regionErrors[r]);
    }
    int optimisedIndices[16] = {};
    float optimisedErrors[2] = {0.0f, 0.0f};
    // The search moved endpoints without recording indices, so these are chosen afresh. This may
    // swap endpoints again, which is why the fit is tested once more below.
    AssignIndices(tile, mode, shape, optimised, optimisedIndices, optimisedErrors);

    // With a single region the second error keeps its initial 0, so the sum is right for both
    // kinds of mode.
    const float plainTotal = regionErrors[0] + regionErrors[1];
    const float optimisedTotal = optimisedErrors[0] + optimisedErrors[1];
    Endpoints optimisedFields = optimised;
    // The search ignores field widths, so its result may not fit. It is used when it fits and
    // beats both the plain result and the best so far; otherwise the plain endpoints, known to
    // fit, still get their chance.
    if (TransformAndFit(mode, optimisedFields) && optimisedTotal < plainTotal && optimisedTotal < search.best) {
        search.best = optimisedTotal;
        WriteBlock(mode, shape, optimisedFields, optimisedIndices, block);
    } else if (plainTotal < search.best) {
        search.best = plainTotal;
        WriteBlock(mode, shape, plainFields, indices, block);
    }
}

// Reads RGB only; a fourth channel is skipped through the pixel spacing. `rowStride` is in 16-bit
// samples.
void ConditionTile(const uint16_t* pixels, uint16_t channels, uint64_t rowStride, Tile& tile) {
    for (int p = 0; p < 16; ++p) {
        const uint16_t* in = pixels + static_cast<uint64_t>(p >> 2) * rowStride + static_cast<uint64_t>(p & 3) * channels;
        for (int c = 0; c < 3; ++c) {
            float value = kvorHalfToFloat(in[c]);
            // NaN needs its own test because it fails every comparison. Negative values have no
            // code in this unsigned format and become 0.
            if (std::isnan(value) || value <= 0.0f) value = 0.0f;
            // 65504 is the largest finite half, so infinity is lowered to it and the bit pattern
            // does not exceed 31743.
            if (value > 65504.0f) value = 65504.0f;
            tile.linear[p].v[c] = value;
            tile.bits[p][c] = kvorFloatToHalf(value);
            tile.bitsAsFloat[p][c] = static_cast<float>(tile.bits[p][c]);
        }
    }
}

// Tries each mode in turn until the tile is matched exactly. Endpoints of the modes without
// differences fit their fields by construction, so a block gets written even if each transformed
// candidate fails.
void EncodeTile(const Tile& tile, KvorBC6HBlock& block) {
    std::memset(block.bytes, 0, sizeof block.bytes);
    Search search;
    for (int mode = 0; mode < kModeCount && search.best > 0.0f; ++mode) {
        const int shapes = kModes[mode].regions == 2 ? 32 : 1;
        Endpoints rough[32];
        float errors[32];
        int order[32];
        for (int s = 0; s < shapes; ++s) {
            errors[s] = RoughError(tile, mode, s, rough[s]);
            order[s] = s;
        }
        const int candidates = std::min(shapes, 8);
        // A partial selection sort: only the leading places, eight at most, need the lowest errors
        // in order. `order` remembers the shape numbers, while `rough` stays indexed by shape.
        for (int position = 0; position < candidates; ++position) {
            for (int later = position + 1; later < shapes; ++later) {
                if (errors[later] < errors[position]) {
                    std::swap(errors[later], errors[position]);
                    std::swap(order[later], order[position]);
                }
            }
        }
        for (int k = 0; k < candidates && search.best > 0.0f; ++k) {
            Refine(tile, mode, order[k], rough[order[k]], search, block);
        }
    }
}

// A tile reaching past the image edge, its coordinates clamped into the image.
void StageEdgeTile(const uint16_t* pixels, uint32_t width, uint32_t height, uint16_t channels, uint32_t x0,
                   uint32_t y0, uint16_t* staged) {
    // Repeats the last row and column. With width 6 and x0 = 4, the columns read are 4, 5, 5, 5.
    // The result is packed, with a row stride of 4 * channels samples.
    for (uint32_t y = 0; y < 4; ++y) {
        const uint32_t sy = std::min(y0 + y, height - 1);
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t sx = std::min(x0 + x, width - 1);
            const uint16_t* in = pixels + (static_cast<uint64_t>(sy) * width + sx) * channels;
            std::copy(in, in + channels, staged + (y * 4 + x) * channels);
        }
    }
}

}  // namespace

// Encodes one tile whose four rows must be readable in full. For unusable arguments the block
// becomes all zero bits, which decodes as black.
void encodeBC6HBlock(const uint16_t* pixels, uint16_t channels, uint64_t rowStride, KvorBC6HBlock& block) {
    if (pixels == nullptr || (channels != 3 && channels != 4)) {
        std::memset(block.bytes, 0, sizeof block.bytes);
        return;
    }
    Tile tile;
    ConditionTile(pixels, channels, rowStride, tile);
    EncodeTile(tile, block);
}

// Expects rows packed without padding. On unusable arguments `blocks` is left empty.
void compressImageToBC6H(const uint16_t* pixels, uint32_t width, uint32_t height, uint16_t channels,
                         std::vector<KvorBC6HBlock>& blocks) {
    blocks.clear();
    if (pixels == nullptr || width == 0 || height == 0 || (channels != 3 && channels != 4)) return;
    // Rounds up, so a width of 6 needs 2 blocks.
    const uint32_t across = (width + 3) / 4;
    const uint32_t down = (height + 3) / 4;
    // Sized before the parallel loop. Each row then writes only its own elements and no locking is
    // needed.
    blocks.resize(static_cast<std::size_t>(across) * down);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    kvorParallelFor(down, [&](std::size_t by) {
        // Declared inside the loop body so that rows running at the same time do not share it.
        uint16_t staged[16 * 4];
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint32_t x0 = bx * 4, y0 = static_cast<uint32_t>(by) * 4;
            KvorBC6HBlock& block = blocks[by * across + bx];
            if (x0 + 4 <= width && y0 + 4 <= height) {
                encodeBC6HBlock(pixels + y0 * stride + static_cast<uint64_t>(x0) * channels, channels, stride, block);
            } else {
                StageEdgeTile(pixels, width, height, channels, x0, y0, staged);
                encodeBC6HBlock(staged, channels, 4u * channels, block);
            }
        }
    });
}

// Mirror of compressImageToBC6H with the same row-by-row block order. Unusable arguments or too
// few blocks for the size leave `pixels` untouched.
void decompressBC6HToImage(span<const KvorBC6HBlock> blocks, uint32_t width, uint32_t height, uint16_t channels,
                           uint16_t* pixels) {
    if (pixels == nullptr || width == 0 || height == 0 || (channels != 3 && channels != 4)) return;
    const uint32_t across = (width + 3) / 4;
    const uint32_t down = (height + 3) / 4;
    if (blocks.data() == nullptr || blocks.size() < static_cast<std::size_t>(across) * down) return;
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    kvorParallelFor(down, [&](std::size_t by) {
        uint16_t staged[16 * 4];
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint32_t x0 = bx * 4, y0 = static_cast<uint32_t>(by) * 4;
            const KvorBC6HBlock& block = blocks[by * across + bx];
            if (x0 + 4 <= width && y0 + 4 <= height) {
                decodeBC6HBlock(block, pixels + y0 * stride + static_cast<uint64_t>(x0) * channels, channels, stride);
                continue;
            }
            // A block that crosses the edge is decoded aside and only its part inside the image is
            // copied, as decoding in place would write past the row or the buffer.
            decodeBC6HBlock(block, staged, channels, 4u * channels);
            for (uint32_t y = 0; y < 4 && y0 + y < height; ++y) {
                for (uint32_t x = 0; x < 4 && x0 + x < width; ++x) {
                    const uint16_t* in = staged + (y * 4 + x) * channels;
                    std::copy(in, in + channels, pixels + (y0 + y) * stride + static_cast<uint64_t>(x0 + x) * channels);
                }
            }
        }
    });
}

}  // namespace kvor

namespace {

// Sides must be multiples of 4, so chunk code deals with whole tiles only and needs no edge
// staging.
bool ChunkShapeValid(uint32_t width, uint32_t height, uint32_t channels) {
    return width != 0 && height != 0 && width % 4 == 0 && height % 4 == 0 && (channels == 3 || channels == 4);
}

}  // namespace

// Input larger than the pixels need is accepted and the surplus ignored. `output` is resized only
// after the arguments pass, so a refused call leaves it as it was.
int encodeBC6HChunk(const uint8_t* input, std::size_t inputSize, std::vector<uint8_t>& output, uint32_t width,
                    uint32_t height, uint32_t channels) {
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * channels * 2u;
    if (!ChunkShapeValid(width, height, channels) || input == nullptr || inputSize < pixelBytes) {
        return KvorCode(KvorResult::InvalidArgument);
    }
    const uint32_t across = width / 4, down = height / 4;
    output.resize(static_cast<std::size_t>(across) * down * 16u);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    std::vector<uint16_t> samples(static_cast<std::size_t>(pixelBytes / 2));  // aligned copy of the bytes
    // The bytes are taken as halves in the machine's own byte order.
    std::memcpy(samples.data(), input, pixelBytes);
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            KvorBC6HBlock block;
            kvor::encodeBC6HBlock(samples.data() + by * 4 * stride + static_cast<uint64_t>(bx) * 4 * channels,
                                  static_cast<uint16_t>(channels), stride, block);
            std::memcpy(output.data() + (static_cast<std::size_t>(by) * across + bx) * 16u, block.bytes, 16);
        }
    }
    return KvorCode(KvorResult::Ok);
}

// Checks everything before the first write, so an error leaves the output untouched. A short
// payload and a small output buffer are reported with different codes.
int decodeBC6HChunk(const uint8_t* payload, std::size_t payloadSize, uint8_t* output, std::size_t outputSize,
                    uint32_t width, uint32_t height, uint32_t channels) {
    if (!ChunkShapeValid(width, height, channels)) return KvorCode(KvorResult::InvalidArgument);
    const uint32_t across = width / 4, down = height / 4;
    if (payload == nullptr || payloadSize < static_cast<uint64_t>(across) * down * 16u) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * channels * 2u;
    if (output == nullptr || outputSize < pixelBytes) return KvorCode(KvorResult::BufferTooSmall);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    // Blocks are decoded into an array of 16-bit samples and copied out as bytes, so `output`
    // needs no particular alignment.
    uint16_t tile[16 * 4];
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            KvorBC6HBlock block;
            std::memcpy(block.bytes, payload + (static_cast<std::size_t>(by) * across + bx) * 16u, 16);
            kvor::decodeBC6HBlock(block, tile, static_cast<uint16_t>(channels), 4u * channels);
            for (uint32_t y = 0; y < 4; ++y) {
                // The offset is worked out in samples and doubled at the end to give bytes; each
                // row of a tile is 4 * channels samples long.
                std::memcpy(output + ((by * 4 + y) * stride + static_cast<uint64_t>(bx) * 4 * channels) * 2u,
                            tile + y * 4 * channels, 4u * channels * 2u);
            }
        }
    }
    return KvorCode(KvorResult::Ok);
}
