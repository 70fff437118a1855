#pragma once
// The tiled viewer watermark's layout: one mark repeated in a rotated brick
// pattern over the visible part of the picture, and the cache that measures
// the mark only when its text or size changed and lays it out only when the
// mark or the picture's place changed, so that a still frame costs one pass
// over the cached tiles.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct WatermarkTileRequest {
    float picture_x = 0.0f, picture_y = 0.0f, picture_width = 0.0f, picture_height = 0.0f;
    float visible_x = 0.0f, visible_y = 0.0f, visible_width = 0.0f, visible_height = 0.0f;
    float angle = -30.0f;  // degrees
    float spacing = 2.0f;
    bool operator==(const WatermarkTileRequest&) const = default;
};

struct WatermarkTile {
    float x = 0.0f;  // centre
    float y = 0.0f;
    int32_t column = 0;
    int32_t row = 0;
    bool operator==(const WatermarkTile&) const = default;
};

struct WatermarkTileLayout {
    float cos_angle = 1.0f, sin_angle = 0.0f;
    float column_step = 0.0f, row_step = 0.0f;
    float cell_width = 1.0f, cell_height = 1.0f;
    float area_x = 0.0f, area_y = 0.0f, area_width = 0.0f, area_height = 0.0f;
    std::vector<WatermarkTile> tiles;
    bool truncated = false;  // more than the cap of cells: nothing is drawn
};

inline constexpr double kMaxWatermarkCells = 40000.0;

WatermarkTileLayout LayOutWatermarkTiles(const WatermarkTileRequest& request, float mark_width, float mark_height);

class WatermarkTileLayoutCache {
public:
    using Measure = std::function<std::pair<float, float>()>;
    // The layout for the mark named by `key` at `font_size`; valid until the next call.
    const WatermarkTileLayout& Layout(const std::string& key, float font_size, const WatermarkTileRequest& request,
                                      const Measure& measure);
    int64_t Measures() const { return measures_; }
    int64_t Layouts() const { return layouts_; }

private:
    bool has_mark_ = false;
    bool has_layout_ = false;
    std::string key_;
    float font_size_ = 0.0f;
    std::pair<float, float> measured_{1.0f, 1.0f};
    WatermarkTileRequest request_;
    std::string laid_out_key_;
    std::pair<float, float> laid_out_size_{0.0f, 0.0f};
    WatermarkTileLayout layout_;
    int64_t measures_ = 0;
    int64_t layouts_ = 0;
};
