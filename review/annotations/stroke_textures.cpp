#include "review/annotations/stroke_textures.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "review/annotations/stroke_coverage.h"

namespace {

class KeyHash {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 1099511628211ull;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

PictureMapping MappingOf(const StrokeRasterView& view) {
    return {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y,
            view.flip_h,        view.flip_v,        view.rotation};
}

PixelRect ClipOf(const ImVec4& clip) {
    return {static_cast<int32_t>(std::floor(clip.x)), static_cast<int32_t>(std::floor(clip.y)),
            static_cast<int32_t>(std::ceil(clip.z)), static_cast<int32_t>(std::ceil(clip.w))};
}

}  // namespace

uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    KeyHash hash;
    for (const StrokePoint& point : stroke.points) {
        hash.Add(point.x);
        hash.Add(point.y);
        hash.Add(point.pressure);
    }
    hash.Add(stroke.points.size());
    hash.Add(stroke.size);
    hash.Add(stroke.feather);
    hash.Add(stroke.type);
    hash.Add(stroke.shape_type);
    for (float value : {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y, clip.x,
                        clip.y, clip.z, clip.w})
        hash.Add(value);
    hash.Add(view.flip_h);
    hash.Add(view.flip_v);
    hash.Add(view.rotation);
    return hash.Value();
}

std::optional<StrokeRaster> StrokeTextureCache::RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                                          const ImVec4& clip) {
    LayerTextureRequest request;
    request.key = StrokeTextureKey(stroke, view, clip);
    request.rasterise = [&] {
        CoverageMask mask = RasterizeStrokeCoverage(stroke, MappingOf(view), ClipOf(clip));
        if (!mask.Empty()) {
            last_w_ = mask.w;
            last_h_ = mask.h;
        }
        return LayerCoverage{std::move(mask.values), mask.x, mask.y, mask.w, mask.h};
    };
    const std::optional<LayerTexture> texture = layers_.Lookup(request);
    if (!texture) return std::nullopt;
    return StrokeRaster{reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture->texture)),
                        static_cast<float>(texture->x), static_cast<float>(texture->y),
                        static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

void StrokeTextureCache::KeepIfKept(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    layers_.MarkUsed(StrokeTextureKey(stroke, view, clip));
}

StrokeTextureCache& ViewerStrokeTextures() {
    static StrokeTextureCache cache(ProcessLayerTextureCache());
    return cache;
}
