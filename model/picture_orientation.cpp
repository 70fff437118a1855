/*
 * Turns and mirrors pixels by walking the output and fetching each pixel from its source place.
 * Turn counts are first brought into 0..3, on which the size swap and the mapping rely. The result
 * replaces the caller's pixels and size only at the end, so an early return leaves them untouched.
 */
#include "model/picture_orientation.h"

#include <algorithm>

#include "model/playlist_item.h"

PictureOrientation OrientationOfRow(const PlaylistItem& row) { return {row.flip_h, row.flip_v, row.rotation}; }

// The remainder keeps the sign in C++, so -1 gives -1, then 3 after adding 4; the second remainder
// folds 4 back to 0.
int32_t QuarterTurns(int32_t rotation) { return (rotation % 4 + 4) % 4; }

bool TurnsSideways(int32_t rotation) { return QuarterTurns(rotation) % 2 != 0; }

void OrientPicture(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, std::size_t pixel_bytes,
                   const PictureOrientation& orientation) {
    const int32_t turns = QuarterTurns(orientation.rotation);
    if (turns == 0 && !orientation.flip_h && !orientation.flip_v) return;
    if (width < 1 || height < 1 || pixel_bytes == 0) return;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    if (pixels.size() < w * h * pixel_bytes) return;
    const bool sideways = TurnsSideways(turns);
    const std::size_t out_w = sideways ? h : w, out_h = sideways ? w : h;
    std::vector<uint8_t> out(out_w * out_h * pixel_bytes);
    for (std::size_t y = 0; y < out_h; ++y) {
        // Mirroring belongs to the turned picture; the turn is undone from there.
        const std::size_t v = orientation.flip_v ? out_h - 1 - y : y;
        for (std::size_t x = 0; x < out_w; ++x) {
            const std::size_t u = orientation.flip_h ? out_w - 1 - x : x;
            std::size_t sx = u, sy = v;
            // With one turn, a 3x2 source gives a 2x3 output: unmirrored output (0,0) reads source
            // (0,1), the bottom left pixel, as a clockwise turn needs.
            switch (turns) {
                case 1: sx = v, sy = out_w - 1 - u; break;
                case 2: sx = out_w - 1 - u, sy = out_h - 1 - v; break;
                case 3: sx = out_h - 1 - v, sy = u; break;
                default: break;
            }
            std::copy_n(pixels.data() + (sy * w + sx) * pixel_bytes, pixel_bytes,
                        out.data() + (y * out_w + x) * pixel_bytes);
        }
    }
    pixels = std::move(out);
    width = static_cast<int32_t>(out_w);
    height = static_cast<int32_t>(out_h);
}
