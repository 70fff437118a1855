#pragma once
// A drawing stroke put on screen from its ready-made raster (the text tool's
// strokes are drawn otherwise), tinted and faded as asked.
#include <optional>

#include <imgui.h>

#include "model/stroke.h"

// Where the frame's picture lies on screen when its strokes are drawn.
struct StrokeRasterView {
    ImVec2 picture_min;
    ImVec2 picture_size;
    bool flip_h = false;
    bool flip_v = false;
    int32_t rotation = 0;  // quarter turns clockwise
};

// A stroke's raster: a texture and the screen rectangle it covers.
struct StrokeRaster {
    ImTextureID texture = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The annotations' cache of stroke rasters, asked for one stroke in a view
// and clip rectangle (min x, min y, max x, max y); none when it has none.
class StrokeRasterCache {
public:
    virtual ~StrokeRasterCache() = default;
    virtual std::optional<StrokeRaster> RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                                  const ImVec4& clip) = 0;
};

// The draw list's clip rectangle widened to whole pixels: the clip a stroke's
// raster is made for. None outside a window's drawing.
std::optional<ImVec4> StrokeRasterClip(const ImDrawList& draw_list);

// Draws the stroke's raster tinted with `colour` (its alpha unused) at
// opacity min(opacity, 1), clipped to the draw list's clip rectangle widened
// to whole pixels. Nothing for a text stroke, an opacity of 0 or less, no
// cache or no raster; true when drawn.
bool DrawStrokeRaster(ImDrawList* draw_list, const Stroke& stroke, const StrokeRasterView& view, const ImVec4& colour,
                      float opacity, StrokeRasterCache* cache);
