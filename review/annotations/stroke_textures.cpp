/*
 * Hands out one texture per stroke through the layer cache, which calls back for the coverage when
 * it has to build one. RasterFor and KeepIfKept derive the key with the same function, so both
 * must be given the same stroke, view and clip to reach the same entry. The stroke's colour is
 * left out of the key because the texture holds only coverage, so a recoloured stroke reuses its
 * texture.
 */
#include "review/annotations/stroke_textures.h"

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/fnv1a.h"
#include "review/annotations/stroke_coverage.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

PictureMapping MappingOf(const StrokeRasterView& view) {
    return {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y,
            view.flip_h,        view.flip_v,        view.rotation};
}

// Rounds outwards so that pixels the clip only partly covers stay in: 10.4 to 20.2 becomes 10 to
// 21.
PixelRect ClipOf(const ImVec4& clip) {
    return {static_cast<int32_t>(std::floor(clip.x)), static_cast<int32_t>(std::floor(clip.y)),
            static_cast<int32_t>(std::ceil(clip.z)), static_cast<int32_t>(std::ceil(clip.w))};
}

}  // namespace

uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    uint64_t hash = kFnv1aOffsetBasis;
    const auto add = [&hash](const auto& value) { hash = Fnv1aAppendValue(hash, value); };
    for (const StrokePoint& point : stroke.points) {
        add(point.x);
        add(point.y);
        add(point.pressure);
    }
    add(stroke.points.size());
    add(stroke.size);
    add(stroke.feather);
    add(stroke.type);
    add(stroke.shape_type);
    for (float value : {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y, clip.x,
                        clip.y, clip.z, clip.w})
        add(value);
    add(view.flip_h);
    add(view.flip_v);
    add(view.rotation);
    return hash;
}

std::optional<StrokeRaster> StrokeTextureCache::RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                                          const ImVec4& clip) {
    LayerTextureRequest request;
    request.key = StrokeTextureKey(stroke, view, clip);
    // The callback borrows the arguments by reference, so it must not be called after RasterFor
    // returns.
    request.rasterise = [&] {
        CoverageMask mask = RasterizeStrokeCoverage(stroke, MappingOf(view), ClipOf(clip));
        // An empty mask leaves the recorded size alone, so it still describes the last mask that
        // had pixels.
        if (!mask.Empty()) {
            last_w_ = mask.w;
            last_h_ = mask.h;
        }
        return LayerCoverage{std::move(mask.values), mask.x, mask.y, mask.w, mask.h};
    };
    const std::optional<LayerTexture> texture = layers_.Lookup(request);
    if (!texture) return std::nullopt;
    return StrokeRaster{GlTextureId(texture->texture), static_cast<float>(texture->x), static_cast<float>(texture->y),
                        static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

void StrokeTextureCache::KeepIfKept(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    layers_.MarkUsed(StrokeTextureKey(stroke, view, clip));
}

StrokeTextureCache& ViewerStrokeTextures() {
    static StrokeTextureCache cache(ProcessLayerTextureCache());
    return cache;
}
