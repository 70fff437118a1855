/*
 * Computes where the copies of a repeated mark go, and remembers the result between calls.
 * LayOutWatermarkTiles derives the steps from the mark's size, clips the picture to its visible
 * part, turns that area into the pattern's own unrotated axes to find the candidate rows and
 * columns, then rotates each candidate back and keeps those that touch the area.
 * WatermarkTileLayoutCache puts two checks in front of this: measuring comes first, because the
 * layout depends on the measured size.
 */
#include "viewer/watermark_tile_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "settings/watermark_values.h"

namespace {

// Errs towards keeping a tile: one ending at 99.6 beside an area starting at 100 still counts as
// overlapping.
constexpr float kOverlapTolerance = 0.5f;
constexpr double kPi = 3.14159265358979323846;

// Keeps a mark with no usable size from giving a zero or NaN cell, since the steps built from it
// are later divisors.
float AtLeastOne(float value) { return std::isfinite(value) ? std::max(value, 1.0f) : 1.0f; }

struct Corners {
    std::array<float, 4> x;
    std::array<float, 4> y;
};

// The projections' range of four corners on an axis.
std::pair<float, float> Project(const Corners& corners, float ax, float ay) {
    float low = corners.x[0] * ax + corners.y[0] * ay;
    float high = low;
    for (int i = 1; i < 4; ++i) {
        const float p = corners.x[i] * ax + corners.y[i] * ay;
        low = std::min(low, p);
        high = std::max(high, p);
    }
    return {low, high};
}

// Separating axes: the screen's two and the tile's two.
bool TileOverlapsArea(const WatermarkTileLayout& layout, float cx, float cy) {
    // Half of the whole step, gaps included, so a tile can be kept although only its empty margin
    // reaches the area.
    const float hu = layout.column_step / 2.0f;
    const float hv = layout.row_step / 2.0f;
    const float c = layout.cos_angle;
    const float s = layout.sin_angle;
    Corners tile;
    const std::array<std::pair<float, float>, 4> local{{{-hu, -hv}, {hu, -hv}, {hu, hv}, {-hu, hv}}};
    for (int i = 0; i < 4; ++i) {
        tile.x[static_cast<std::size_t>(i)] =
            cx + local[static_cast<std::size_t>(i)].first * c - local[static_cast<std::size_t>(i)].second * s;
        tile.y[static_cast<std::size_t>(i)] =
            cy + local[static_cast<std::size_t>(i)].first * s + local[static_cast<std::size_t>(i)].second * c;
    }
    const float x0 = layout.area_x, y0 = layout.area_y;
    const float x1 = x0 + layout.area_width, y1 = y0 + layout.area_height;
    const Corners area{{x0, x1, x1, x0}, {y0, y0, y1, y1}};
    const std::array<std::pair<float, float>, 4> axes{{{1.0f, 0.0f}, {0.0f, 1.0f}, {c, s}, {-s, c}}};
    for (const auto& [ax, ay] : axes) {
        const auto [tile_low, tile_high] = Project(tile, ax, ay);
        const auto [area_low, area_high] = Project(area, ax, ay);
        // A gap on a single axis proves the rectangles apart; they overlap only if no axis shows
        // one.
        if (tile_high < area_low - kOverlapTolerance || area_high < tile_low - kOverlapTolerance) return false;
    }
    return true;
}

// An empty visible rectangle means no clipping, so the whole picture is used. Otherwise the two
// are intersected: a picture from 0 to 100 seen from 50 to 150 gives a start of 50 and a width of
// 50. Rectangles that don't meet give a size of 0, not a negative one.
void SetTileArea(const WatermarkTileRequest& r, WatermarkTileLayout& layout) {
    layout.area_x = r.picture_x;
    layout.area_y = r.picture_y;
    layout.area_width = r.picture_width;
    layout.area_height = r.picture_height;
    if (r.visible_width <= 0.0f || r.visible_height <= 0.0f) return;
    const float x0 = std::max(r.picture_x, r.visible_x);
    const float y0 = std::max(r.picture_y, r.visible_y);
    const float x1 = std::min(r.picture_x + r.picture_width, r.visible_x + r.visible_width);
    const float y1 = std::min(r.picture_y + r.picture_height, r.visible_y + r.visible_height);
    layout.area_x = x0;
    layout.area_y = y0;
    layout.area_width = std::max(0.0f, x1 - x0);
    layout.area_height = std::max(0.0f, y1 - y0);
}

}  // namespace

WatermarkTileLayout LayOutWatermarkTiles(const WatermarkTileRequest& request, float mark_width, float mark_height) {
    WatermarkTileLayout layout;
    const float spacing = ClampTileSpacing(request.spacing);
    const double radians = ClampTileAngle(request.angle) * kPi / 180.0;
    layout.cos_angle = static_cast<float>(std::cos(radians));
    layout.sin_angle = static_cast<float>(std::sin(radians));
    layout.cell_width = AtLeastOne(mark_width);
    layout.cell_height = AtLeastOne(mark_height);
    // The gap is spacing times the mark's height in both directions: a 100 by 20 mark with spacing
    // 2 gives a column step of 140 and a row step of 60.
    layout.column_step = layout.cell_width + spacing * layout.cell_height;
    layout.row_step = (spacing + 1.0f) * layout.cell_height;
    SetTileArea(request, layout);
    if (layout.area_width <= 0.0f || layout.area_height <= 0.0f || request.picture_width <= 0.0f ||
        request.picture_height <= 0.0f)
        return layout;
    // The pattern is anchored at the centre of the picture, not of the visible area, so panning
    // uncovers more tiles without shifting them against the picture.
    const float cx = request.picture_x + request.picture_width / 2.0f;
    const float cy = request.picture_y + request.picture_height / 2.0f;
    const float c = layout.cos_angle, s = layout.sin_angle;
    float min_along = 0, max_along = 0, min_across = 0, max_across = 0;
    const std::array<std::pair<float, float>, 4> corners{
        {{layout.area_x, layout.area_y},
         {layout.area_x + layout.area_width, layout.area_y},
         {layout.area_x + layout.area_width, layout.area_y + layout.area_height},
         {layout.area_x, layout.area_y + layout.area_height}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float dx = corners[i].first - cx, dy = corners[i].second - cy;
        // The inverse of the rotation applied to the tiles below, giving the corner's place along
        // and across the rows.
        const float along = dx * c + dy * s, across = dy * c - dx * s;
        // The first corner seeds the range; starting from 0 would stretch it to the picture's
        // centre even when that is out of view.
        min_along = i == 0 ? along : std::min(min_along, along);
        max_along = i == 0 ? along : std::max(max_along, along);
        min_across = i == 0 ? across : std::min(min_across, across);
        max_across = i == 0 ? across : std::max(max_across, across);
    }
    const float u = layout.column_step, v = layout.row_step;
    // One spare row on each side catches tiles centred outside that still reach in. A range of
    // -100 to 100 with a step of 60 gives rows -3 to 3.
    const auto first_row = static_cast<int64_t>(std::floor(min_across / v)) - 1;
    const auto last_row = static_cast<int64_t>(std::ceil(max_across / v)) + 1;
    // Estimated before the loops, so that a tiny mark on a large picture costs no time or memory.
    // The flag tells this result from an empty area, which also has no tiles.
    if (((max_along - min_along) / u + 4.0) * static_cast<double>(last_row - first_row + 1) > kMaxWatermarkCells) {
        layout.truncated = true;
        return layout;
    }
    for (int64_t i = first_row; i <= last_row; ++i) {
        // Odd rows move half a step to form the bricks. The test is against 0 because -3 % 2 is -1
        // in C++, so comparing with 1 would miss negative rows.
        const float shift = (i % 2 != 0) ? u / 2.0f : 0.0f;
        const auto first_column = static_cast<int64_t>(std::floor((min_along - shift) / u)) - 1;
        const auto last_column = static_cast<int64_t>(std::ceil((max_along - shift) / u)) + 1;
        for (int64_t j = first_column; j <= last_column; ++j) {
            const float along = static_cast<float>(j) * u + shift;
            const float across = static_cast<float>(i) * v;
            const float x = cx + along * c - across * s;
            const float y = cy + along * s + across * c;
            // The row and column ranges box in the turned area, so at an angle many candidates lie
            // beyond its corners and are dropped here.
            if (TileOverlapsArea(layout, x, y))
                layout.tiles.push_back({x, y, static_cast<int32_t>(j), static_cast<int32_t>(i)});
        }
    }
    return layout;
}

const WatermarkTileLayout& WatermarkTileLayoutCache::Layout(const std::string& key, float font_size,
                                                            const WatermarkTileRequest& request,
                                                            const Measure& measure) {
    // A mark is recognised by key and font size alone, so anything else that alters its measure
    // must show in the key.
    if (!has_mark_ || key != key_ || font_size != font_size_) {
        // Calling an empty std::function would throw, so a missing measure counts as a 1 by 1
        // mark.
        measured_ = measure ? measure() : std::pair<float, float>{1.0f, 1.0f};
        key_ = key;
        font_size_ = font_size;
        has_mark_ = true;
        ++measures_;
    }
    // Compares the measured size, not the font size: a new font size that measures the same reuses
    // the tiles, while a new key lays out again even at an equal size.
    if (!has_layout_ || key_ != laid_out_key_ || measured_ != laid_out_size_ || !(request == request_)) {
        layout_ = LayOutWatermarkTiles(request, measured_.first, measured_.second);
        request_ = request;
        laid_out_key_ = key_;
        laid_out_size_ = measured_;
        has_layout_ = true;
        ++layouts_;
    }
    return layout_;
}
