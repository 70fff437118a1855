#pragma once
// The BC6H format as the encoder and the decoder both read it: the fourteen
// modes with their header layouts, the 32 two-region shapes and their anchor
// pixels, the palette weights, the bit order of a block, and the arithmetic
// that turns endpoints and weights into colours. Internal to the BC6H coder
// (kvor_bc6h*.cpp); others use kvor_bc6h.h.
#include <array>
#include <cstdint>

namespace kvor::bc6h {

// ---------------------------------------------------------------------------
// The format's tables.

enum Field : uint8_t { kA0, kB0, kA1, kB1, kShape };

struct FieldBit {
    uint8_t field;    // Field
    uint8_t channel;  // 0 R, 1 G, 2 B (unused for the shape)
    uint8_t bit;
};

struct Mode {
    uint8_t value;       // the mode bits as a number
    uint8_t value_bits;  // 2 or 5
    uint8_t regions;
    bool transformed;
    uint8_t precision;   // width of endpoint A0
    uint8_t widths[3];   // width of B0, A1, B1 per channel
    const char* layout;  // the header fields after the mode bits, lowest bit first
};

// Field names: r/g/b, then w (A0), x (B0), y (A1), z (B1); d is the shape.
// "rw[9:0]" lists bits 0 to 9 in rising block order; "rw[10:15]" lists bit 15
// first, as the format lays out the top bits of the wide one-region modes.
inline constexpr Mode kModes[14] = {
    {0x00,
     2,
     2,
     true,
     10,
     {5, 5, 5},
     "gy[4] by[4] bz[4] rw[9:0] gw[9:0] bw[9:0] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x01,
     2,
     2,
     true,
     7,
     {6, 6, 6},
     "gy[5] gz[4] gz[5] rw[6:0] bz[0] bz[1] by[4] gw[6:0] by[5] bz[2] gy[4] bw[6:0] bz[3] bz[5] bz[4] rx[5:0] "
     "gy[3:0] gx[5:0] gz[3:0] bx[5:0] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x02,
     5,
     2,
     true,
     11,
     {5, 4, 4},
     "rw[9:0] gw[9:0] bw[9:0] rx[4:0] rw[10] gy[3:0] gx[3:0] gw[10] bz[0] gz[3:0] bx[3:0] bw[10] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x06,
     5,
     2,
     true,
     11,
     {4, 5, 4},
     "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10] gz[4] gy[3:0] gx[4:0] gw[10] gz[3:0] bx[3:0] bw[10] bz[1] by[3:0] "
     "ry[3:0] bz[0] bz[2] rz[3:0] gy[4] bz[3] d[4:0]"},
    {0x0A,
     5,
     2,
     true,
     11,
     {4, 4, 5},
     "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10] by[4] gy[3:0] gx[3:0] gw[10] bz[0] gz[3:0] bx[4:0] bw[10] by[3:0] "
     "ry[3:0] bz[1] bz[2] rz[3:0] bz[4] bz[3] d[4:0]"},
    {0x0E,
     5,
     2,
     true,
     9,
     {5, 5, 5},
     "rw[8:0] by[4] gw[8:0] gy[4] bw[8:0] bz[4] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] bz[1] by[3:0] "
     "ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x12,
     5,
     2,
     true,
     8,
     {6, 5, 5},
     "rw[7:0] gz[4] by[4] gw[7:0] bz[2] gy[4] bw[7:0] bz[3] bz[4] rx[5:0] gy[3:0] gx[4:0] bz[0] gz[3:0] bx[4:0] "
     "bz[1] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x16,
     5,
     2,
     true,
     8,
     {5, 6, 5},
     "rw[7:0] bz[0] by[4] gw[7:0] gy[5] gy[4] bw[7:0] gz[5] bz[4] rx[4:0] gz[4] gy[3:0] gx[5:0] gz[3:0] bx[4:0] "
     "bz[1] by[3:0] ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x1A,
     5,
     2,
     true,
     8,
     {5, 5, 6},
     "rw[7:0] bz[1] by[4] gw[7:0] by[5] gy[4] bw[7:0] bz[5] bz[4] rx[4:0] gz[4] gy[3:0] gx[4:0] bz[0] gz[3:0] "
     "bx[5:0] by[3:0] ry[4:0] bz[2] rz[4:0] bz[3] d[4:0]"},
    {0x1E,
     5,
     2,
     false,
     6,
     {6, 6, 6},
     "rw[5:0] gz[4] bz[0] bz[1] by[4] gw[5:0] gy[5] by[5] bz[2] gy[4] bw[5:0] gz[5] bz[3] bz[5] bz[4] rx[5:0] "
     "gy[3:0] gx[5:0] gz[3:0] bx[5:0] by[3:0] ry[5:0] rz[5:0] d[4:0]"},
    {0x03, 5, 1, false, 10, {10, 10, 10}, "rw[9:0] gw[9:0] bw[9:0] rx[9:0] gx[9:0] bx[9:0]"},
    {0x07, 5, 1, true, 11, {9, 9, 9}, "rw[9:0] gw[9:0] bw[9:0] rx[8:0] rw[10] gx[8:0] gw[10] bx[8:0] bw[10]"},
    {0x0B, 5, 1, true, 12, {8, 8, 8}, "rw[9:0] gw[9:0] bw[9:0] rx[7:0] rw[10:11] gx[7:0] gw[10:11] bx[7:0] bw[10:11]"},
    {0x0F, 5, 1, true, 16, {4, 4, 4}, "rw[9:0] gw[9:0] bw[9:0] rx[3:0] rw[10:15] gx[3:0] gw[10:15] bx[3:0] bw[10:15]"},
};

// Bit i of a shape's mask is set when pixel i belongs to region 1.
inline constexpr uint16_t kShapes[32] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80,
    0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310,
    0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C,
};

// Region 1's anchor pixel per shape (region 0's is pixel 0).
inline constexpr uint8_t kAnchors[32] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                         15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2};

inline constexpr int32_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
inline constexpr int32_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

inline constexpr int kModeCount = 14;

struct ModeLayout {
    FieldBit bits[82];
    int count = 0;
};

// The header fields of each mode, lowest block bit first.
const std::array<ModeLayout, kModeCount>& Layouts();

// ---------------------------------------------------------------------------
// Bits of a block.

struct BitWriter {
    uint8_t* bytes;
    int position = 0;
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++position) {
            if ((value >> i) & 1u) bytes[position >> 3] |= static_cast<uint8_t>(1u << (position & 7));
        }
    }
};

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

inline int32_t Unquantize(int32_t q, int precision) {
    if (precision >= 15) return q;
    if (q == 0) return 0;
    if (q == (1 << precision) - 1) return 0xFFFF;
    return ((q << 16) + 32768) >> precision;
}

inline int32_t Interpolate(int32_t a, int32_t b, int32_t weight) { return (a * (64 - weight) + b * weight + 32) >> 6; }

inline int32_t FinishUnquantize(int32_t c) { return (c * 31) >> 6; }

inline int RegionOf(int mode, int shape, int pixel) {
    return kModes[mode].regions == 1 ? 0 : (kShapes[shape] >> pixel) & 1;
}

inline int AnchorOf(int mode, int shape, int region) { return region == 0 ? 0 : kAnchors[shape]; }

inline int IndexBits(int mode) { return kModes[mode].regions == 2 ? 3 : 4; }

inline const int32_t* WeightsOf(int mode) { return kModes[mode].regions == 2 ? kWeights3 : kWeights4; }

// Endpoints per region: [region][0 A, 1 B][channel].
using Endpoints = std::array<std::array<std::array<int32_t, 3>, 2>, 2>;

}  // namespace kvor::bc6h
