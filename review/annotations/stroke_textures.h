#pragma once
// Finished drawings kept as textures (white, coverage in alpha) by a key of
// the stroke and where the picture lies, so a still frame costs no
// rasterising; textures not asked for in the last frames are freed.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/media_panel/stroke_raster_draw.h"

// The key of a stroke's raster: its geometry, look and the view it is drawn in.
uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip);

// How the cache makes and frees its textures: OpenGL when left empty; a test
// hands out numbers instead.
struct StrokeTextureHooks {
    std::function<uint32_t(const std::vector<uint8_t>& rgba, int width, int height)> upload;
    std::function<void(uint32_t texture)> release;
};

class StrokeTextureCache : public StrokeRasterCache {
public:
    explicit StrokeTextureCache(StrokeTextureHooks hooks = {});
    ~StrokeTextureCache() override;
    std::optional<StrokeRaster> RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                          const ImVec4& clip) override;
    // Counts the stroke's texture as asked for in this frame when it is kept,
    // and builds nothing.
    void KeepIfKept(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip);
    // Frees the textures not asked for since `frames_kept` interface frames;
    // works once per interface frame however often it is called.
    void Trim(uint64_t frame_count, uint64_t frames_kept = 2);
    uint64_t built() const { return built_; }
    // Textures built ahead of the frames that show them, since start.
    uint64_t warmed() const { return warmed_; }
    void CountWarmed(uint64_t textures) { warmed_ += textures; }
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
    StrokeTextureHooks hooks_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    bool trimmed_ = false;
    uint64_t built_ = 0;
    uint64_t warmed_ = 0;
    uint64_t built_at_trim_ = 0;
    int32_t last_w_ = 0;
    int32_t last_h_ = 0;
};

// The process's one cache of the viewer's drawings (main thread).
StrokeTextureCache& ViewerStrokeTextures();
