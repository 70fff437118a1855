#pragma once
// Finished drawings kept as textures (white, coverage in alpha) by a key of
// the stroke and where the picture lies, so a still frame costs no
// rasterising; the layer cache frees what goes unused.
#include <cstdint>
#include <optional>

#include "ui/media_panel/stroke_raster_draw.h"
#include "ui/toolkit/layer_texture_cache.h"

// The key of a stroke's raster: its geometry, look and the view it is drawn in.
uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip);

// The viewer's drawings over the drawing-layer texture cache: each stroke is
// one layer, keyed by StrokeTextureKey and rasterised on first request.
class StrokeTextureCache : public StrokeRasterCache {
public:
    explicit StrokeTextureCache(LayerTextureCache& layers) : layers_(layers) {}
    std::optional<StrokeRaster> RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                          const ImVec4& clip) override;
    // Counts the stroke's texture as asked for in this frame when it is kept,
    // and builds nothing.
    void KeepIfKept(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip);
    // The frame's upkeep of the layer cache; works once per interface frame
    // however often it is called.
    void Trim() { layers_.Sweep(); }
    uint64_t built() const { return static_cast<uint64_t>(layers_.BuiltTotal()); }
    // Requests answered from a kept texture (or a kept empty layer), since start.
    uint64_t hits() const { return static_cast<uint64_t>(layers_.HitTotal()); }
    // Textures built ahead of the frames that show them, since start.
    uint64_t warmed() const { return warmed_; }
    void CountWarmed(uint64_t textures) { warmed_ += textures; }
    // Textures built in this interface frame: none while a still frame is redrawn.
    uint64_t built_this_frame() const { return static_cast<uint64_t>(layers_.BuiltThisFrame()); }
    // Entries holding a texture, and entries without one.
    std::size_t kept() const { return layers_.TextureCount(); }
    std::size_t empty_kept() const { return layers_.EntryCount() - kept(); }
    // Entries holding a texture that this frame asked for: the drawings of
    // the view on screen.
    std::size_t kept_in_view() const { return layers_.TexturesUsedThisFrame(); }
    // The size of the last texture built.
    int32_t last_built_w() const { return last_w_; }
    int32_t last_built_h() const { return last_h_; }

private:
    LayerTextureCache& layers_;
    uint64_t warmed_ = 0;
    int32_t last_w_ = 0;
    int32_t last_h_ = 0;
};

// The process's one cache of the viewer's drawings (main thread).
StrokeTextureCache& ViewerStrokeTextures();
