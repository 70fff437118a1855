#pragma once
// Everything between a layer's image and the bytes of one chunk: Morton
// order, the byte shuffle, the coders the format itself defines (raw, zstd
// with a byte shuffle, lossless planar), the dispatch to the other coders,
// tile extraction with edge repetition and the next mip level.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/kvor_format.h"
#include "codec/kvor_result.h"

namespace kvor {

// Morton (Z) position of tile pixel (x, y): bit k of x to bit 2k, of y to 2k + 1.
uint32_t MortonIndex(uint32_t x, uint32_t y);

void kvorMortonSwizzle(const uint8_t* source, uint8_t* destination, uint32_t width, uint32_t height,
                       uint32_t bytes_per_pixel);
void kvorMortonUnswizzle(const uint8_t* source, uint8_t* destination, uint32_t width, uint32_t height,
                         uint32_t bytes_per_pixel);

// Byte planes of elements of `element_size` bytes; trailing bytes that make no
// whole element are copied as they are. Nothing happens when the spans differ
// in length or are empty.
void shuffleBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t element_size);
void unshuffleBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t element_size);

KvorResult compressChunk(uint8_t coder, std::span<const uint8_t> tile, std::vector<uint8_t>& payload,
                         uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height, uint8_t quality,
                         int zstd_level, float knee);

// Decodes into `tile`, whose size is exactly the chunk's tile byte size.
KvorResult decompressChunk(uint8_t coder, std::span<const uint8_t> payload, std::span<uint8_t> tile, uint16_t data_type,
                           uint16_t channels, uint32_t width, uint32_t height);

// Copies the visible part of the tile at (x0, y0) out of a width x height
// image into a tile x tile buffer and fills the rest by repeating the last
// real column and row.
void extractTile(const uint8_t* image, uint32_t width, uint32_t height, uint32_t pixel_bytes, uint32_t x0, uint32_t y0,
                 uint32_t tile, std::vector<uint8_t>& out);

// The next mip level: 2x2 averages of half and float samples, point samples
// of identifiers, masks (kinds 3 and 6) and integer types.
std::vector<uint8_t> halveImage(std::span<const uint8_t> image, uint32_t width, uint32_t height, uint16_t data_type,
                                uint16_t channels, int16_t kind);

// Keeps the first error a group of parallel tile tasks meets.
inline void StoreFirstError(std::atomic<int32_t>& first_error, KvorResult result) {
    int32_t expected = 0;
    first_error.compare_exchange_strong(expected, static_cast<int32_t>(result));
}

// halveImage `times` times; width and height become the last level's.
std::vector<uint8_t> HalveImageTimes(std::vector<uint8_t> image, uint32_t& width, uint32_t& height, uint16_t data_type,
                                     uint16_t channels, int16_t kind, uint32_t times);

}  // namespace kvor
