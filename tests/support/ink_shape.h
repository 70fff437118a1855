#pragma once
// Letters compared as ink: the inked pixels of a picture's region, and a
// shaped line drawn glyph by glyph from its face by stb_truetype, to lay
// beside what a page or the screen drew.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <stb_truetype.h>

#include "ui/shaped_line.h"

namespace testsupport {

// The inked pixels of a region, moved so that the ink's box starts at 0, 0.
struct InkShape {
    int width = 0, height = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x];
    }
};

template <typename Inked>
InkShape ShapeOf(int left, int top, int right, int bottom, const Inked& inked) {
    int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (inked(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    InkShape shape;
    if (x1 < x0) return shape;
    shape.width = x1 - x0 + 1;
    shape.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) shape.ink.push_back(inked(x, y));
    return shape;
}

// The share of `a`'s ink with no ink of `b` within a pixel: the two
// rasterisers place edges up to a pixel apart, a lost stroke is far more.
inline double StrayInk(const InkShape& a, const InkShape& b) {
    int ink = 0, stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.At(x, y)) continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = b.At(x + dx, y + dy);
            stray += near ? 0 : 1;
        }
    return ink == 0 ? 1.0 : static_cast<double>(stray) / ink;
}

// The line's glyphs drawn at their shaped places (`em` pixels of room
// around it), as ink.
inline InkShape ShapedLineInk(const ShapedLine& line, int em) {
    const int width = static_cast<int>(line.width) + 2 * em;
    std::vector<uint8_t> canvas(static_cast<std::size_t>(width) * 3 * em, 0);
    for (const ShapedGlyph& glyph : line.glyphs) {
        const LineFace& face = line.faces[glyph.face];
        int w = 0, h = 0, left = 0, top = 0;
        unsigned char* bitmap =
            stbtt_GetGlyphBitmap(&face.face->Info(), face.scale, face.scale, glyph.glyph, &w, &h, &left, &top);
        const int x0 = em + static_cast<int>(std::lround(glyph.x)) + left;
        const int y0 = 2 * em + static_cast<int>(std::lround(glyph.y)) + top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x0 + x >= 0 && x0 + x < width && y0 + y >= 0 && y0 + y < 3 * em) {
                    uint8_t& at = canvas[static_cast<std::size_t>(y0 + y) * width + x0 + x];
                    at = std::max<uint8_t>(at, bitmap[y * w + x]);
                }
        stbtt_FreeBitmap(bitmap, nullptr);
    }
    return ShapeOf(0, 0, width, 3 * em,
                   [&](int x, int y) { return canvas[static_cast<std::size_t>(y) * width + x] >= 128; });
}

}  // namespace testsupport
