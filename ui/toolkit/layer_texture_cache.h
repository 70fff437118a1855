#pragma once
// The cache of drawing-layer textures: each stroke layer is rasterised once
// into a coverage mask, uploaded as a white texture whose alpha is the
// coverage, and then only drawn (tinted with the layer's colour). A sweep once
// per interface frame frees what is no longer needed and keeps the cache under
// a pixel budget. The drawings side (strokes, views, keys, the rasteriser)
// sits above this toolkit and is reached through the request. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// What callers draw: (x, y)..(x + width, y + height) in the target's pixels.
struct LayerTexture {
    uint32_t texture = 0;  // 0: the layer is empty
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const LayerTexture&) const = default;
};

// A coverage raster (0..1, row by row) with its origin; empty when a side is 0.
struct LayerCoverage {
    std::vector<float> values;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// One layer asked for, prepared by the drawings side.
struct LayerTextureRequest {
    uint64_t key = 0;  // the layer's key (strokes, view, target rectangle)
    std::function<LayerCoverage()> rasterise;
};

struct LayerCacheHooks {
    std::function<int32_t()> frame;  // the interface frame number
};

// Creates and deletes the textures (OpenGL in the player, a fake in tests).
class LayerTextureUploader {
public:
    virtual ~LayerTextureUploader() = default;
    virtual uint32_t Create(const std::vector<uint8_t>& rgba, int32_t width, int32_t height) = 0;
    virtual void Delete(uint32_t texture) = 0;
};

// RGBA texels: white, alpha the coverage clamped to 0..1, x 255, + 0.5, truncated.
std::vector<uint8_t> CoverageToRgba(const std::vector<float>& coverage);

inline constexpr int64_t kLayerTexturePixelBudget = 0x3000000;
inline constexpr int32_t kLayerTextureAgeLimit = 120;

class LayerTextureCache {
public:
    LayerTextureCache(LayerCacheHooks hooks, std::shared_ptr<LayerTextureUploader> uploader,
                      int64_t pixel_budget = kLayerTexturePixelBudget);
    ~LayerTextureCache();
    LayerTextureCache(const LayerTextureCache&) = delete;
    LayerTextureCache& operator=(const LayerTextureCache&) = delete;

    // The layer's texture, built on first request; nullopt for an empty layer.
    std::optional<LayerTexture> Lookup(const LayerTextureRequest& request);
    // Counts a kept layer as used in this frame without building anything.
    void MarkUsed(uint64_t key);
    // Once per interface frame: frees old entries, then keeps the budget.
    void Sweep();

    int32_t BuiltThisFrame() const { return built_this_frame_; }
    int64_t BuiltTotal() const { return built_total_; }
    // Requests answered from a kept entry, since start.
    int64_t HitTotal() const { return hit_total_; }
    size_t EntryCount() const { return entries_.size(); }
    // Entries holding a texture; of them, those used in the current frame.
    size_t TextureCount() const;
    size_t TexturesUsedThisFrame() const;
    bool Contains(uint64_t key) const { return entries_.count(key) != 0; }

private:
    struct Entry {
        LayerTexture texture;
        int32_t last_used = 0;
    };

    int32_t Frame() const;
    void Remove(std::unordered_map<uint64_t, Entry>::iterator it);
    void KeepBudget(int32_t frame);

    LayerCacheHooks hooks_;
    std::shared_ptr<LayerTextureUploader> uploader_;
    int64_t pixel_budget_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::optional<int32_t> last_swept_frame_;
    int32_t built_this_frame_ = 0;
    int64_t built_total_ = 0;
    int64_t hit_total_ = 0;
};

// An uploader that makes OpenGL textures (nearest filtering, clamped edges).
std::shared_ptr<LayerTextureUploader> MakeGlLayerTextureUploader();

// The process-wide cache: OpenGL textures, counted in the interface
// library's frames.
LayerTextureCache& ProcessLayerTextureCache();
