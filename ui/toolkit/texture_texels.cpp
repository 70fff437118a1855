/*
 * Prepares RGBA bytes in place: one function inverts colours, the other gives invisible pixels a
 * colour borrowed from visible neighbours.
 */
#include "ui/toolkit/texture_texels.h"

#include <cstddef>

void InvertRgb(std::vector<uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(255 - rgba[i]);
        rgba[i + 1] = static_cast<uint8_t>(255 - rgba[i + 1]);
        rgba[i + 2] = static_cast<uint8_t>(255 - rgba[i + 2]);
    }
}

void FillTransparentTexels(std::vector<uint8_t>& rgba, int width, int height, uint8_t grey) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    // Dividing avoids a product that could overflow; an incomplete picture is left untouched.
    if (rgba.size() / 4 / w < h) return;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            uint8_t* pixel = &rgba[(y * w + x) * 4];
            if (pixel[3] != 0) continue;
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            // Zero is tested before subtracting because y - 1 on an unsigned 0 would wrap to a
            // huge value and skip the loop.
            for (std::size_t ny = (y > 0 ? y - 1 : 0); ny <= y + 1 && ny < h; ++ny) {
                for (std::size_t nx = (x > 0 ? x - 1 : 0); nx <= x + 1 && nx < w; ++nx) {
                    const uint8_t* near = &rgba[(ny * w + nx) * 4];
                    if (near[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += near[c];
                    ++count;
                }
            }
            // Red values 10 and 11 give 21 / 2 = 10.
            for (int c = 0; c < 3; ++c) pixel[c] = count > 0 ? static_cast<uint8_t>(sum[c] / count) : grey;
        }
    }
}
