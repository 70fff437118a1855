#pragma once
// Tiles of half or float samples for the coder tests, and what they compare.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace codectest {

struct Tile {
    uint32_t width = 0, height = 0;
    uint16_t channels = 0, sampleType = 0;  // 1 half, 2 float
    std::vector<uint8_t> bytes;             // interleaved samples
    std::size_t samples() const { return static_cast<std::size_t>(width) * height * channels; }
};

// value(x, y, channel) for every sample, stored in the tile's type.
Tile MakeTile(uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType,
              const std::function<float(float x, float y, uint16_t channel)>& value);

float SampleAt(const std::vector<uint8_t>& bytes, std::size_t index, uint16_t sampleType);
void StoreSample(std::vector<uint8_t>& bytes, std::size_t index, uint16_t sampleType, float value);

// The largest |a - b| / (|a| + 0.01) over the tile's samples.
double LargestRelativeError(const Tile& tile, const std::vector<uint8_t>& decoded);

// A zstd frame that does not record its content size, as a streaming writer makes it.
std::vector<uint8_t> StreamedZstdFrame(const std::vector<uint8_t>& content);

}  // namespace codectest
