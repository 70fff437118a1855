#pragma once
// The cache of drawing-layer textures: each stroke layer is rasterised once
// into a coverage mask, uploaded as a white texture whose alpha is the
// coverage, and then only drawn (tinted with the layer's colour). A sweep once
// per interface frame frees what is no longer needed and keeps the cache under
// a pixel budget. The drawings side (layers, views, keys, the live layer and
// the pin of the frames on screen) sits above this toolkit and is reached
// through the request and the hooks. Main thread only.
#include <array>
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

// The pin of the frames on screen: entries stamped with one of these owners,
// this view and generation survive the age limit while the pin is fresh.
struct LayerPin {
    std::array<const void*, 2> owners{nullptr, nullptr};
    uint64_t view_hash = 0;
    uint64_t generation = 0;
    int32_t frame = -1;  // negative: no pin
};

// One layer asked for, prepared by the drawings side.
struct LayerTextureRequest {
    uint64_t key = 0;               // the layer's key (strokes, view, target rectangle)
    const void* owner = nullptr;    // the drawings the layer belongs to; null: no stamp
    uint64_t view_hash = 0;         // hash of the view and the target
    // The live layer of the stroke being drawn: returns true when it answers
    // for this layer (its texture, or none, in `out`). Optional.
    std::function<bool(std::optional<LayerTexture>& out)> live_layer;
    std::function<LayerCoverage()> rasterise;
};

struct LayerCacheHooks {
    std::function<int32_t()> frame;                 // the interface frame number
    std::function<uint64_t()> drawing_generation;   // bumped at each change of the drawings
    std::function<LayerPin()> pin;
    // Resets the live layer when it is active but stale (no points, or last
    // updated more than one frame before `frame`).
    std::function<void(int32_t frame)> reset_stale_live_layer;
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
    // Once per interface frame: frees old entries, then keeps the budget.
    void Sweep();

    void SetHooks(LayerCacheHooks hooks);
    int32_t BuiltThisFrame() const { return built_this_frame_; }
    int64_t BuiltTotal() const { return built_total_; }
    size_t EntryCount() const { return entries_.size(); }
    bool Contains(uint64_t key) const { return entries_.count(key) != 0; }

private:
    struct Stamp {
        const void* owner = nullptr;
        uint64_t view_hash = 0;
        uint64_t generation = 0;
    };
    struct Entry {
        LayerTexture texture;
        int32_t last_used = 0;
        Stamp stamp;
    };

    int32_t Frame() const;
    uint64_t Generation() const;
    bool Pinned(const Entry& entry, const LayerPin& pin, int32_t frame) const;
    void Remove(std::unordered_map<uint64_t, Entry>::iterator it);
    void KeepBudget(int32_t frame);

    LayerCacheHooks hooks_;
    std::shared_ptr<LayerTextureUploader> uploader_;
    int64_t pixel_budget_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::optional<int32_t> last_swept_frame_;
    int32_t built_this_frame_ = 0;
    int64_t built_total_ = 0;
};

// An uploader that makes OpenGL textures (nearest filtering, clamped edges).
std::shared_ptr<LayerTextureUploader> MakeGlLayerTextureUploader();

// The process-wide cache: OpenGL textures, the interface library's frame
// count until the drawings side sets its hooks.
LayerTextureCache& ProcessLayerTextureCache();
void SetLayerTextureHooks(LayerCacheHooks hooks);
std::optional<LayerTexture> LayerTextureFor(const LayerTextureRequest& request);
void SweepLayerTextures();
