#pragma once
// BC6H blocks, the unsigned half-float variant (OpenGL's BPTC float). The
// four image and block functions are exported from the player for other
// programs and keep exactly these signatures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/kvor_span.h"

// The 128 bits of one block; bit 0 is the least significant bit of byte 0.
struct KvorBC6HBlock {
    uint8_t bytes[16];
};

namespace kvor {

// Empties blocks, then fills ceil(width/4) x ceil(height/4) blocks, row-major,
// for 3- or 4-channel half pixels; edge tiles repeat the last column and row.
void compressImageToBC6H(const uint16_t* pixels, uint32_t width, uint32_t height, uint16_t channels,
                         std::vector<KvorBC6HBlock>& blocks);

// Encodes the 4x4 tile at pixels (row stride in 16-bit elements); a null
// tile or a channel count other than 3 or 4 gives an all-zero block.
void encodeBC6HBlock(const uint16_t* pixels, uint16_t channels, uint64_t row_stride, KvorBC6HBlock& block);

// Writes the 4x4 tile (alpha 1.0 for 4 channels); does nothing for a null
// output or a channel count other than 3 or 4.
void decodeBC6HBlock(const KvorBC6HBlock& block, uint16_t* pixels, uint16_t channels, uint64_t row_stride);

// Writes width x height pixels; does nothing on a null output, an empty
// size, a channel count other than 3 or 4, or too few blocks.
void decompressBC6HToImage(span<const KvorBC6HBlock> blocks, uint32_t width, uint32_t height, uint16_t channels,
                           uint16_t* pixels);

}  // namespace kvor

// Chunk coder: a tile whose sides are multiples of 4, its blocks row-major.
// 0, or -10 for bad sizes, channels or too short an input.
int encodeBC6HChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                    uint32_t height, uint32_t channels);

// 0; -10 bad sizes or channels; -6 payload too short; -9 output too short.
int decodeBC6HChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                    uint32_t width, uint32_t height, uint32_t channels);
