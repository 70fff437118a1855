/*
 * Draws burn-in text and status icons over a picture of four floats a pixel. DrawBurnIns first
 * tries DrawBurnInBands, which lays out up to two rows of three slots; DrawBurnInSlot places each
 * slot through DrawText and StampStatusIcon, and these end in Blend, which clips to the picture.
 * Only when the font store gives no font does a single line drawn by the image library take its
 * place.
 */
#include "export/burnin/burn_in_canvas.h"

#include <algorithm>
#include <cmath>

#include "export/burnin/burn_in_fonts.h"
#include "export/burnin/burn_in_text.h"
#include "foundation/text.h"
#include "media/readers/image_library.h"
#include "model/decision_status.h"

namespace {

constexpr CanvasColour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr CanvasColour kShadow = {0.0f, 0.0f, 0.0f, 0.85f};
constexpr CanvasColour kBand = {0.0f, 0.0f, 0.0f, 0.55f};

// Projects the point onto the line and clamps to the segment's ends: for (3, 4) and a segment from
// (0, 0) to (10, 0), t is 0.3 and the distance 4. A segment of no length counts as its start
// point, which avoids dividing by zero.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

void BurnInCanvas::Blend(int32_t x, int32_t y, float coverage, const CanvasColour& colour) {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels == nullptr) return;
    const float s = std::min(coverage, 1.0f) * colour[3];
    // Written as a negation so that a NaN coverage is dropped too.
    if (!(s > 0.0f)) return;
    float* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
    // White at coverage 0.5 over a value of 0.2 gives 0.5 + 0.5 * 0.2 = 0.6.
    for (int c = 0; c < 3; ++c) p[c] = s * colour[c] + (1.0f - s) * p[c];
    p[3] = p[3] + (1.0f - p[3]) * s;
}

void BurnInCanvas::BlendRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const CanvasColour& colour) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x) Blend(x, y, 1.0f, colour);
}

// x is the left edge for alignment 0, the middle for 1 and 3 and the right edge for 2; y is the
// top of the line, from which the baseline is found by adding the ascent.
void BurnInCanvas::DrawText(const BurnInFont& font, float x, float y, const std::string& text, float pixel_height,
                            const CanvasColour& colour, int32_t alignment) {
    if (text.empty() || pixel_height < 1.0f) return;
    const ShapedLine line = font.Shape(text, pixel_height);
    if (alignment == 1 || alignment == 3) x -= line.width / 2.0f;
    else if (alignment == 2)
        x -= line.width;
    const int baseline = static_cast<int>(std::lround(y + font.Ascent(pixel_height)));
    for (const ShapedGlyph& shaped : line.glyphs) {
        // The whole part picks the pixel and the fraction goes to the renderer, so glyph spacing
        // is not rounded to pixels. Floor keeps the fraction from 0 up to 1 left of the edge as
        // well: -0.25 becomes column -1 and 0.75.
        const float left = x + shaped.x, column = std::floor(left);
        const float row = std::floor(shaped.y);
        const BurnInFont::Glyph glyph = BurnInFont::Render(line, shaped, left - column, shaped.y - row);
        const int32_t x0 = static_cast<int32_t>(column) + glyph.x0;
        const int32_t y0 = baseline + static_cast<int32_t>(row) + glyph.y0;
        for (int j = 0; j < glyph.height; ++j)
            for (int k = 0; k < glyph.width; ++k) {
                const unsigned char v = glyph.coverage[static_cast<std::size_t>(j) * glyph.width + k];
                if (v != 0) Blend(x0 + k, y0 + j, v / 255.0f, colour);
            }
    }
}

// The shape's points and stroke width are fractions of the icon size. Each pixel takes its
// strongest coverage over all segments and is blended once, so joints and crossings of a
// half-transparent colour do not come out darker.
void BurnInCanvas::StampStatusIcon(float x, float y, float size, int32_t kind, const CanvasColour& colour) {
    if (size < 1.0f) return;
    const StatusIconShapeRecord& shape = StatusIconShape(static_cast<uint32_t>(std::max(kind, 0)));
    // Half the stroke: a width of 0.125 at size 24 gives 1.5 pixels. The box below grows by this
    // and one pixel more, to hold the soft edge.
    const float d = size * shape.stroke_width * 0.5f;
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(x - d - 1)));
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(y - d - 1)));
    const int32_t x1 = std::min(width, static_cast<int32_t>(std::ceil(x + size + d + 1)));
    const int32_t y1 = std::min(height, static_cast<int32_t>(std::ceil(y + size + d + 1)));
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px) {
            float best = 0.0f;
            for (const IconPolyline& line : shape.lines) {
                const std::size_t n = line.points.size();
                const std::size_t segments = line.closed ? n : n - 1;
                // An open line of n points has n - 1 segments, a closed one has n, the last
                // leading back to the first point. The test on n also covers an empty line, where
                // n - 1 would wrap to a huge count.
                for (std::size_t s = 0; n >= 2 && s < segments; ++s) {
                    const auto& a = line.points[s];
                    const auto& b = line.points[(s + 1) % n];
                    const float r = SegmentDistance(px + 0.5f, py + 0.5f, x + size * a[0], y + size * a[1],
                                                    x + size * b[0], y + size * b[1]);
                    // Coverage falls from 1 to 0 over one pixel centred on the stroke's edge, then
                    // is smoothed: a pixel centre exactly on the edge gets 0.5.
                    const float u = std::clamp(d - r + 0.5f, 0.0f, 1.0f);
                    best = std::max(best, u * u * (3.0f - 2.0f * u));
                }
            }
            if (best > 0.0f) Blend(px, py, best, colour);
        }
}

void BurnInCanvas::DrawBurnInSlot(const BurnInFont& font, const BurnInSlotText& slot, float x, float y, float size,
                                  int32_t alignment) {
    // The shadow's shift grows with the text, 2 pixels at size 48, and is never under 1.
    const float o = std::max(size / 24.0f, 1.0f);
    // A negative offset, or one past the end of the text, means no icon: the slot is drawn as
    // plain text.
    if (slot.status_offset < 0 || static_cast<std::size_t>(slot.status_offset) > slot.text.size()) {
        DrawText(font, x + o, y + o, slot.text, size, kShadow, alignment);
        DrawText(font, x, y, slot.text, size, kWhite, alignment);
        return;
    }
    const std::string before = slot.text.substr(0, static_cast<std::size_t>(slot.status_offset));
    const std::string rest = slot.text.substr(static_cast<std::size_t>(slot.status_offset));
    // In a right-to-left slot the text before the decision is read first, at
    // the right; the icon stays between it and the decision word.
    const bool mirrored = font.Shape(slot.text, size).right_to_left;
    const std::string& left = mirrored ? rest : before;
    const std::string& right = mirrored ? before : rest;
    // The icon takes one size of width and 0.3 of a size as a gap, which falls between the icon
    // and the decision word in either direction.
    const float left_width = font.MeasureText(left, size), icon = 1.3f * size;
    const float total = left_width + icon + font.MeasureText(right, size);
    if (alignment == 1 || alignment == 3) x -= total / 2.0f;
    else if (alignment == 2)
        x -= total;
    const float icon_x = mirrored ? x + left_width + 0.3f * size : x + left_width;
    // The whole shadow goes down before any white, so the shadow of one part cannot darken its
    // neighbour. x already holds the left edge by now, hence alignment 0 for both texts.
    for (const auto& [shift, colour] : {std::pair<float, CanvasColour>{o, kShadow}, {0.0f, kWhite}}) {
        DrawText(font, x + shift, y + shift, left, size, colour, 0);
        StampStatusIcon(icon_x + shift, y + shift, size, slot.status_kind, colour);
        DrawText(font, x + left_width + icon + shift, y + shift, right, size, colour, 0);
    }
}

// Returns true also when there is nothing to draw. False means only that no font was found, and it
// comes before any pixel is touched, so the caller can draw its own line on an unmarked picture.
bool BurnInCanvas::DrawBurnInBands(const BurnInSpec& spec, const BurnInValues& values, BurnInFontStore& fonts) {
    const bool all_empty =
        std::all_of(spec.slots.begin(), spec.slots.end(), [](const std::string& s) { return s.empty(); });
    if (all_empty || width < 1 || height < 1) return true;
    const std::shared_ptr<BurnInFont> font = fonts.Get(0, false, false);
    if (!font) return false;
    const auto slots = BurnInSlotTexts(spec, values);
    // At 1080 rows and scale 1 the text is 27 pixels high, the band 43.2 and the side margin 13.5;
    // small pictures stop at 12 pixels before scaling.
    const float size = std::max(height / 40.0f, 12.0f) * std::max(spec.scale, 0.25f);
    const float band = 1.6f * size, margin = 0.5f * size;
    for (int row = 0; row < 2; ++row) {
        // Slots 0 to 2 are the top row and 3 to 5 the bottom one, each in the order left, middle,
        // right.
        const BurnInSlotText* row_slots = &slots[row * 3];
        if (row_slots[0].text.empty() && row_slots[1].text.empty() && row_slots[2].text.empty()) continue;
        const float top = row == 0 ? 0.0f : height - band;
        if (spec.background)
            BlendRect(0, static_cast<int32_t>(std::floor(top)), width, static_cast<int32_t>(std::ceil(top + band)),
                      kBand);
        const float y = top + (band - size) / 2.0f;
        DrawBurnInSlot(*font, row_slots[0], margin, y, size, 0);
        DrawBurnInSlot(*font, row_slots[1], width / 2.0f, y, size, 1);
        DrawBurnInSlot(*font, row_slots[2], width - margin, y, size, 2);
    }
    return true;
}

// The fallback shows the bottom left slot alone, or clip and frame when that slot is empty. Black
// is drawn first and white 2 pixels up and to the left of it, and both must succeed.
bool BurnInCanvas::DrawBurnIns(const BurnInSpec& spec, const BurnInValues& values, BurnInFontStore& fonts) {
    if (DrawBurnInBands(spec, values, fonts)) return true;
    const std::string& bottom_left = spec.slots[kBurnInBottomLeft];
    const std::string text = ExpandBurnInTokens(bottom_left.empty() ? "{clip}  {frame}" : bottom_left, values);
    const int size = std::max(height / 36, 12);
    const ImageLibrary* library = LoadedImageLibrary();
    if (!library) return false;
    const bool shadow =
        library->RenderText(pixels, width, height, size + 2, height - size, text, size, {0.0f, 0.0f, 0.0f, 1.0f});
    const bool white =
        library->RenderText(pixels, width, height, size, height - size - 2, text, size, {1.0f, 1.0f, 1.0f, 1.0f});
    return shadow && white;
}
