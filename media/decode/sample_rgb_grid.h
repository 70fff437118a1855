#pragma once
// A coarse grid of a picture's colours: one 8-bit RGB sample from the middle
// of each of columns x rows equal cells, row by row.
#include <cstdint>
#include <vector>

// False for missing pixels, a size below 1, or a channel count other than 3
// or 4; with 4 channels also false as soon as a sampled pixel is not fully
// opaque (`out` is then incomplete).
bool SampleRgbGrid(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t columns,
                   int32_t rows, std::vector<uint8_t>& out);
