#pragma once
// Where chunk coding reaches the coders that live beside the file format:
// the wavelet (3), HTJ2K (4) and BC6H (5) coders.
#include <cstdint>
#include <span>
#include <vector>

#include "codec/kvor_result.h"

namespace kvor {

KvorResult EncodeWithLinkedCoder(uint8_t coder, std::span<const uint8_t> tile, std::vector<uint8_t>& payload,
                                 uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height,
                                 uint8_t quality, int zstd_level, float knee);

// `mip` drops that many resolution levels of an HTJ2K codestream (the tile
// then holds the smaller picture); `reference` is the prediction's tile of a
// predicted chunk, or null.
KvorResult DecodeWithLinkedCoder(uint8_t coder, std::span<const uint8_t> payload, std::span<uint8_t> tile,
                                 uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height,
                                 uint8_t mip = 0, const uint8_t* reference = nullptr);

}  // namespace kvor
