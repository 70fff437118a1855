#pragma once
// One-shot zstd frames for the chunk coders. A frame's declared content size
// is checked against what the caller expects before anything is decompressed:
// a hostile chunk cannot make the codec allocate what its header claims.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/kvor_span.h"

namespace kvor {

// The level is clamped to 1..19. The output holds exactly the frame, which
// records its content size. False when zstd fails (the output then means nothing).
bool KvorZstdCompress(span<const uint8_t> input, int level, std::vector<uint8_t>& output);

// The frame's declared content size, or -1 when it is unknown or the bytes
// are not a zstd frame.
int64_t KvorZstdContentSize(span<const uint8_t> frame);

// Decompresses into output only when the frame declares exactly output.size()
// bytes and decodes to exactly that many. False otherwise (output may then
// hold partial data).
bool KvorZstdDecompressExact(span<const uint8_t> frame, span<uint8_t> output);

}  // namespace kvor
