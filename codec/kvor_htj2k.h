#pragma once
// Chunk coder of the "htj2k" profile: the sample mapping's integer planes,
// or their difference from a reference picture (a P frame), coded
// losslessly as an HTJ2K codestream behind a 56-byte header that records
// the mapping and, per mip level, the codestream bytes a reader needs.
#include <cstddef>
#include <cstdint>
#include <vector>

struct KvorHtj2kSettings {
    uint8_t quality = 92;                  // 1 to 100 (0 counts as 1)
    float knee = 0.002f;                   // outside (1e-6, 1) counts as 0.002
    uint8_t levels = 5;                    // 1 to 6 wanted
    uint8_t ycocg = 0;                     // with 3 or more channels only
    const uint8_t* reference = nullptr;    // same shape as the input: code a P frame
    float fade_lo = 0.0f, fade_hi = 0.0f;  // in multiples of the grain's deviation
};

struct KvorHtj2kStats {
    int32_t payload_bytes[7] = {};  // header included, for mip 0 to 6
    uint8_t residual_all_zero = 0;
    std::vector<uint8_t>* reconstruction = nullptr;  // where the decoder's picture goes
};

// 0, -10 bad arguments, -7 codestream failure.
int encodeHtj2kChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                     uint32_t height, uint16_t channels, uint16_t sampleType, const KvorHtj2kSettings& settings,
                     KvorHtj2kStats* stats);

// Decodes max(1, width >> mip) x max(1, height >> mip) pixels. 0; -6 bad
// payload; -9 small output; -10 bad sample type; -11 P frame without reference.
int decodeHtj2kChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                     uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType, uint8_t mip,
                     const uint8_t* reference);

// (ceil(mip-1 bytes / 16) << 16) | ceil(mip-2 bytes / 16); a half is 0 when
// it exceeds 65535 or its level needs the whole payload anyway.
uint32_t htj2kPartialWord(const KvorHtj2kStats& stats);

// Bytes to read for mip selector 0, 1 or 2 of a chunk.
uint64_t htj2kBytesForMip(uint32_t partial_word, uint32_t mip_selector, uint64_t chunk_size);

// The levels byte of a well-formed payload header, else 0.
uint8_t htj2kPayloadLevels(const uint8_t* payload, std::size_t size);
