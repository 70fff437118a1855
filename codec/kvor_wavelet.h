#pragma once
// Chunk coder of the "wavelet" profile: half or float tiles of 1 to 4
// channels through a log knee, an optional colour transform, a 5/3 lifting
// wavelet and a dead-zone quantiser, packed after a 20-byte header into one
// zstd frame. Lossy; the decoder's vector paths give the scalar path's bits.
#include <cstddef>
#include <cstdint>
#include <vector>

struct KvorWaveletSettings {
    uint8_t quality = 92;    // 1 to 100 (0 counts as 1)
    uint8_t levels = 2;      // 1 to 5 (0 counts as 1)
    uint8_t ycocg = 0;       // the colour transform, with 3 or 4 channels only
    int32_t zstd_level = 3;  // clamped to 1..19
    float knee = 0.002f;     // outside (1e-6, 1) counts as 0.002
};

// 0 with the zstd frame in output; -10 bad arguments (output untouched); -7 zstd failed.
int encodeWaveletChunk(const uint8_t* input, std::size_t input_size, std::vector<uint8_t>& output, uint32_t width,
                       uint32_t height, uint16_t channels, uint16_t sampleType, const KvorWaveletSettings& settings);

// 0 with the output filled (interleaved, the given sample type); -10 bad
// arguments, -9 small output, -6 bad payload, -2 payload of an older codec.
// Nothing is written on failure.
int decodeWaveletChunk(const uint8_t* payload, std::size_t payload_size, uint8_t* output, std::size_t output_size,
                       uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType);
