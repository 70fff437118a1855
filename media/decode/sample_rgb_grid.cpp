/*
 * Checks the arguments, then walks the grid row by row and copies three colour bytes from the
 * pixel at each cell's middle.
 */
#include "media/decode/sample_rgb_grid.h"

#include <algorithm>

namespace {

// The middle of cell `k` of `cells` over `length` samples, kept inside.
int64_t CellMiddle(int64_t length, int64_t k, int64_t cells) {
    // For 10 samples in 4 cells the middles are 1, 3, 6 and 8; with more cells than samples,
    // neighbouring cells repeat a sample.
    return std::min(length * (2 * k + 1) / (2 * cells), length - 1);
}

}  // namespace

bool SampleRgbGrid(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t columns,
                   int32_t rows, std::vector<uint8_t>& out) {
    if (pixels == nullptr || width < 1 || height < 1 || columns < 1 || rows < 1) return false;
    if (channels != 3 && channels != 4) return false;
    out.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 3, 0);
    uint8_t* to = out.data();
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = CellMiddle(height, i, rows);
        for (int64_t k = 0; k < columns; ++k) {
            const int64_t x = CellMiddle(width, k, columns);
            // Rows are taken as packed, width * channels bytes each with no padding.
            const uint8_t* from = pixels + (y * width + x) * channels;
            if (channels == 4 && from[3] != 255) return false;
            to = std::copy(from, from + 3, to);
        }
    }
    return true;
}
