// The BC6H decoder: a block's mode, header fields and indices back to the
// sixteen colours of its tile, and an image from its row-major blocks.
#include "codec/kvor_bc6h.h"

#include <algorithm>

#include "codec/kvor_bc6h_format.h"
#include "codec/kvor_pool.h"

namespace kvor {

using namespace bc6h;

namespace {

// Flipping the sign bit and then subtracting it maps the upper half of the range to negatives.
// With 5 bits, 29 becomes 29 ^ 16 = 13, then 13 - 16 = -3.
int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

// Consumes 2 bits for modes 0 and 1 and 5 bits otherwise, leaving the reader at the first header
// field. Low bits 2 followed by 1 give 2 | 1 << 2 = 6, which is then looked up among the 5-bit
// values. The result is an index into kModes, not the stored value.
int ModeFromBits(BitReader& reader) {
    uint32_t value = reader.Get(2);
    if (value < 2) return static_cast<int>(value);
    value |= reader.Get(3) << 2;
    for (int m = 2; m < kModeCount; ++m) {
        if (kModes[m].value == value) return m;
    }
    return -1;  // reserved
}

}  // namespace

void decodeBC6HBlock(const KvorBC6HBlock& block, uint16_t* pixels, uint16_t channels, uint64_t row_stride) {
    if (pixels == nullptr || (channels != 3 && channels != 4)) return;
    BitReader reader{block.bytes};
    const int mode = ModeFromBits(reader);
    // Stays zero for a reserved mode, so such a block still writes a whole tile, black with alpha
    // 1.0.
    uint16_t colours[16][3] = {};
    if (mode >= 0) {
        const Mode& info = kModes[mode];
        uint32_t fields[4][3] = {};
        uint32_t shape = 0;
        const ModeLayout& layout = Layouts()[mode];
        // Header bits are scattered: the layout names, in stream order, the field, channel and bit
        // position of each one. This loop must consume exactly the bits WriteBlock puts, or the
        // indices after it are read from the wrong place.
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
                    // Deltas are relative to A0, not to the previous endpoint, and the sum wraps
                    // within the precision. At 10 bits, A0 = 5 with delta -3 gives 2, while A0 = 2
                    // with delta -3 gives -1 & 1023 = 1023.
                    values[f] = static_cast<int32_t>(static_cast<uint32_t>(values[0] + delta) & mask);
                }
            }
            endpoints[0][0][c] = Unquantize(values[0], precision);
            endpoints[0][1][c] = Unquantize(values[1], precision);
            endpoints[1][0][c] = Unquantize(values[2], precision);
            endpoints[1][1][c] = Unquantize(values[3], precision);
        }
        const int index_bits = IndexBits(mode);
        const int32_t* weights = WeightsOf(mode);
        for (int p = 0; p < 16; ++p) {
            const int region = RegionOf(mode, static_cast<int>(shape), p);
            // The anchor pixel of a region is stored without its top bit, which is implied to be
            // 0. Reading a full index here would shift every index that follows.
            const bool anchor = p == AnchorOf(mode, static_cast<int>(shape), region);
            const int32_t index = static_cast<int32_t>(reader.Get(anchor ? index_bits - 1 : index_bits));
            for (int c = 0; c < 3; ++c) {
                // Interpolation runs on the unquantised endpoints, and only its result is scaled
                // to half-float bits. The encoder builds its palette in the same order, so its
                // errors match what is decoded here.
                const int32_t value = Interpolate(endpoints[region][0][c], endpoints[region][1][c], weights[index]);
                colours[p][c] = static_cast<uint16_t>(FinishUnquantize(value));
            }
        }
    }
    for (int p = 0; p < 16; ++p) {
        uint16_t* out = pixels + static_cast<uint64_t>(p >> 2) * row_stride + static_cast<uint64_t>(p & 3) * channels;
        out[0] = colours[p][0];
        out[1] = colours[p][1];
        out[2] = colours[p][2];
        if (channels == 4) out[3] = 0x3C00;
    }
}

void decompressBC6HToImage(span<const KvorBC6HBlock> blocks, uint32_t width, uint32_t height, uint16_t channels,
                           uint16_t* pixels) {
    if (pixels == nullptr || width == 0 || height == 0 || (channels != 3 && channels != 4)) return;
    const uint32_t across = (width + 3) / 4;
    const uint32_t down = (height + 3) / 4;
    if (blocks.data() == nullptr || blocks.size() < static_cast<std::size_t>(across) * down) return;
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    // Each call handles one row of blocks and writes only that row's pixel lines, so the threads
    // share no output and need no lock.
    kvorParallelFor(down, [&](std::size_t by) {
        uint16_t staged[16 * 4];
        for (uint32_t bx = 0; bx < across; ++bx) {
            const uint32_t x0 = bx * 4, y0 = static_cast<uint32_t>(by) * 4;
            const KvorBC6HBlock& block = blocks[by * across + bx];
            // decodeBC6HBlock always writes 16 pixels, so only tiles wholly inside the image are
            // decoded in place. Others go through staged and are cropped: at width 6, the tile at
            // x0 = 4 copies columns 4 and 5 only.
            if (x0 + 4 <= width && y0 + 4 <= height) {
                decodeBC6HBlock(block, pixels + y0 * stride + static_cast<uint64_t>(x0) * channels, channels, stride);
                continue;
            }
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
