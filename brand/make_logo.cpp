// Draws the brand mark into logo.png (the window icon and the About window's
// picture come from it): a light mark on a dark rounded tile, smoothed by
// sampling each pixel 4 x 4 times. Usage: make_logo OUTPUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "ui/toolkit/brand_mark_geometry.h"

namespace {

struct Box {
    float left, top, right, bottom, radius;
};

// Inside a rectangle with rounded corners.
bool Inside(const Box& b, float x, float y) {
    if (x < b.left || x > b.right || y < b.top || y > b.bottom) return false;
    // Capping the radius at half the shorter side keeps the low end of both clamps from passing
    // the high end.
    const float r = std::min(b.radius, std::min(b.right - b.left, b.bottom - b.top) * 0.5f);
    // The nearest point of the box shrunk by r on every side. Beside a straight edge one
    // difference is zero, so only the corners are cut. With a box of 0..100 and r = 22, the point
    // (5, 5) gives (22, 22), and 17 * 17 * 2 = 578 is over 484, so it is outside.
    const float cx = std::clamp(x, b.left + r, b.right - r);
    const float cy = std::clamp(y, b.top + r, b.bottom - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool InRect(const BrandRect& r, float x, float y) {
    return r.top < r.bottom && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool OnMark(const BrandMarkShape& m, float x, float y) {
    // The stroke lies wholly within the frame, and m.radius is the corner radius of its middle
    // line. Adding half a stroke outside and taking half off inside gives both corners the same
    // centre, so the band stays equally thick round the bend until the inner radius reaches 0.
    const Box outer{m.frame.left, m.frame.top, m.frame.right, m.frame.bottom, m.radius + m.stroke * 0.5f};
    const Box inner{m.frame.left + m.stroke, m.frame.top + m.stroke, m.frame.right - m.stroke,
                    m.frame.bottom - m.stroke, std::max(m.radius - m.stroke * 0.5f, 0.0f)};
    if (Inside(outer, x, y) && !Inside(inner, x, y)) return true;
    return InRect(m.bar_above, x, y) || InRect(m.bar_inside, x, y) || InRect(m.bar_below, x, y);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_logo OUTPUT.png [SIZE]\n");
        return 2;
    }
    // Text that is not a number reads as 0 and so gives 16, not the default 512.
    const int size = argc > 2 ? std::max(std::atoi(argv[2]), 16) : 512;
    const float margin = size * 0.16f;
    const BrandMarkShape mark = BrandMarkGeometry(margin, margin, size - 2.0f * margin);
    const Box tile{0.0f, 0.0f, float(size), float(size), size * 0.22f};
    constexpr int kSamples = 4;
    const uint8_t tile_rgb[3] = {0x1B, 0x1F, 0x27};
    const uint8_t mark_rgb[3] = {0xE8, 0xEC, 0xF4};
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int in_tile = 0;
            int in_mark = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid: 0.125, 0.375, 0.625 and 0.875 of
                    // a pixel.
                    const float px = x + (sx + 0.5f) / kSamples;
                    const float py = y + (sy + 0.5f) / kSamples;
                    // Samples off the tile count for nothing, so the mark can never show beyond
                    // the tile's edge.
                    if (!Inside(tile, px, py)) continue;
                    ++in_tile;
                    if (OnMark(mark, px, py)) ++in_mark;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            // Divided by the samples on the tile, not by 16, so edge pixels keep their full colour
            // and only alpha carries the coverage. With 8 samples on the tile and 4 on the mark,
            // mix is 0.5, red is 27 + 205 * 0.5 = 129.5, stored as 130, and alpha is 128.
            const float mix = in_tile > 0 ? float(in_mark) / in_tile : 0.0f;
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::lround(tile_rgb[c] + (mark_rgb[c] - tile_rgb[c]) * mix));
            out[3] = uint8_t(std::lround(255.0f * in_tile / (kSamples * kSamples)));
        }
    }
    const std::string path = argv[1];
    const std::string temporary = path + ".tmp";
    // The rename runs only after a complete write, so a failed write leaves an earlier picture at
    // the path as it was.
    if (stbi_write_png(temporary.c_str(), size, size, 4, pixels.data(), size * 4) == 0 ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
