/*
 * Asks the cache for a stroke's raster within the current clip rectangle and adds it to the draw
 * list as a tinted image.
 */
#include "ui/media_panel/stroke_raster_draw.h"

#include <algorithm>
#include <cmath>

std::optional<ImVec4> StrokeRasterClip(const ImDrawList& draw_list) {
    // GetClipRectMin and GetClipRectMax read the last entry of this stack, so it must not be
    // empty.
    if (draw_list._ClipRectStack.empty()) return std::nullopt;  // not inside a window's drawing
    const ImVec2 min = draw_list.GetClipRectMin();
    const ImVec2 max = draw_list.GetClipRectMax();
    // Rounding outwards never loses a partly covered pixel: 10.4 to 99.2 becomes 10 to 100.
    return ImVec4(std::floor(min.x), std::floor(min.y), std::ceil(max.x), std::ceil(max.y));
}

bool DrawStrokeRaster(ImDrawList* draw_list, const Stroke& stroke, const StrokeRasterView& view, const ImVec4& colour,
                      float opacity, StrokeRasterCache* cache) {
    if (draw_list == nullptr || cache == nullptr || opacity <= 0.0f || stroke.type == kStrokeText) return false;
    const std::optional<ImVec4> clip = StrokeRasterClip(*draw_list);
    if (!clip) return false;
    const std::optional<StrokeRaster> raster = cache->RasterFor(stroke, view, *clip);
    if (!raster || raster->texture == nullptr) return false;
    // The image is multiplied by this tint, so the opacity takes the place of the colour's alpha.
    const ImU32 tint = ImGui::ColorConvertFloat4ToU32(ImVec4(colour.x, colour.y, colour.z, std::min(opacity, 1.0f)));
    draw_list->AddImage(raster->texture, ImVec2(raster->x, raster->y),
                        ImVec2(raster->x + raster->width, raster->y + raster->height), ImVec2(0.0f, 0.0f),
                        ImVec2(1.0f, 1.0f), tint);
    return true;
}
