#pragma once
// Finished drawings kept as textures (white, coverage in alpha) by a key of
// the stroke and where the picture lies, so a still frame costs no
// rasterising; textures not asked for in the last frames are freed.
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ui/media_panel/stroke_raster_draw.h"

// The key of a stroke's raster: its geometry, look and the view it is drawn in.
uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip);

class StrokeTextureCache : public StrokeRasterCache {
public:
    ~StrokeTextureCache() override;
    std::optional<StrokeRaster> RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                          const ImVec4& clip) override;
    // Frees the textures not asked for since `frames_kept` interface frames.
    void Trim(uint64_t frame_count, uint64_t frames_kept = 2);
    uint64_t built() const { return built_; }
    // Textures built since the frame's Trim: none while a still frame is redrawn.
    uint64_t built_this_frame() const { return built_ - built_at_trim_; }
    // Entries holding a texture, and entries without one.
    std::size_t kept() const;
    std::size_t empty_kept() const { return entries_.size() - kept(); }
    // Entries holding a texture that the frame last drawn asked for: the
    // drawings of the view on screen.
    std::size_t kept_in_view() const;
    // The size of the last texture built.
    int32_t last_built_w() const { return last_w_; }
    int32_t last_built_h() const { return last_h_; }

private:
    struct Entry {
        uint32_t texture = 0;
        StrokeRaster raster;
        uint64_t last_used = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t built_ = 0;
    uint64_t built_at_trim_ = 0;
    int32_t last_w_ = 0;
    int32_t last_h_ = 0;
};

// The process's one cache of the viewer's drawings (main thread).
StrokeTextureCache& ViewerStrokeTextures();
