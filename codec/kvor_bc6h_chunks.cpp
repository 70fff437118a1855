// The chunk coder of KVOR files: a tile whose sides are multiples of 4 as
// its BC6H blocks, row-major, and back.
#include "codec/kvor_bc6h.h"

#include <cstring>
#include <vector>

#include "codec/kvor_result.h"

namespace {

// Multiples of 4 mean the chunk loops meet no partial tile, so they need no edge handling. Zero
// sides are refused separately because 0 % 4 is also 0.
bool ChunkShapeValid(uint32_t width, uint32_t height, uint32_t channels) {
    return width != 0 && height != 0 && width % 4 == 0 && height % 4 == 0 && (channels == 3 || channels == 4);
}

}  // namespace

int encodeBC6HChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                    uint32_t height, uint32_t channels) {
    const uint64_t pixel_bytes = static_cast<uint64_t>(width) * height * channels * 2u;
    // These checks come before the resize, so a refused call leaves output as it was. Input longer
    // than needed is accepted and its tail ignored.
    if (!ChunkShapeValid(width, height, channels) || input == nullptr || input_size < pixel_bytes) {
        return KvorCode(KvorResult::InvalidArgument);
    }
    const uint32_t across = width / 4, down = height / 4;
    // One 16-byte block per tile: 8x4 pixels with 3 channels are 192 bytes in and 32 bytes out.
    output.resize(static_cast<std::size_t>(across) * down * 16u);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    std::vector<uint16_t> samples(static_cast<std::size_t>(pixel_bytes / 2));  // aligned copy of the bytes
    std::memcpy(samples.data(), input, pixel_bytes);
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            KvorBC6HBlock block;
            // The offset counts 16-bit elements, as stride does, not bytes.
            kvor::encodeBC6HBlock(samples.data() + by * 4 * stride + static_cast<uint64_t>(bx) * 4 * channels,
                                  static_cast<uint16_t>(channels), stride, block);
            std::memcpy(output.data() + (static_cast<std::size_t>(by) * across + bx) * 16u, block.bytes, 16);
        }
    }
    return KvorCode(KvorResult::Ok);
}

int decodeBC6HChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                    uint32_t width, uint32_t height, uint32_t channels) {
    if (!ChunkShapeValid(width, height, channels)) return KvorCode(KvorResult::InvalidArgument);
    const uint32_t across = width / 4, down = height / 4;
    // The order of the checks decides which code a caller sees when several things are wrong:
    // shape first, then payload, then output.
    if (payload == nullptr || payload_size < static_cast<uint64_t>(across) * down * 16u) {
        return KvorCode(KvorResult::DecompressFailed);
    }
    const uint64_t pixel_bytes = static_cast<uint64_t>(width) * height * channels * 2u;
    if (output == nullptr || output_size < pixel_bytes) return KvorCode(KvorResult::BufferTooSmall);
    const uint64_t stride = static_cast<uint64_t>(width) * channels;
    // Each block is decoded into this aligned scratch tile, then copied out by rows, because
    // output is a byte pointer that need not be aligned for 16-bit writes.
    uint16_t tile[16 * 4];
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx) {
            KvorBC6HBlock block;
            std::memcpy(block.bytes, payload + (static_cast<std::size_t>(by) * across + bx) * 16u, 16);
            kvor::decodeBC6HBlock(block, tile, static_cast<uint16_t>(channels), 4u * channels);
            for (uint32_t y = 0; y < 4; ++y) {
                // The offset is summed in 16-bit elements and doubled into bytes. At width 8 with
                // 3 channels, stride is 24, so by 1, bx 1, y 2 lands at (6 * 24 + 12) * 2 = 312.
                std::memcpy(output + ((by * 4 + y) * stride + static_cast<uint64_t>(bx) * 4 * channels) * 2u,
                            tile + y * 4 * channels, 4u * channels * 2u);
            }
        }
    }
    return KvorCode(KvorResult::Ok);
}
