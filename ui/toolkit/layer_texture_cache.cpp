/*
 * Turns rasterised layer coverage into textures and keeps them by key for later frames. Lookup
 * first sweeps out old entries, then answers from the map or runs the request's rasteriser,
 * converts the result to white RGBA and uploads it. Lookup and MarkUsed stamp an entry with the
 * hook's frame number, and the sweep judges age and budget by that stamp.
 */
#include "ui/toolkit/layer_texture_cache.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <imgui.h>

namespace {

LayerCacheHooks DefaultHooks() {
    LayerCacheHooks hooks;
    // GetFrameCount needs a context; without one the frame stays 0 and entries do not age.
    hooks.frame = [] { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; };
    return hooks;
}

}  // namespace

std::vector<uint8_t> CoverageToRgba(const std::vector<float>& coverage) {
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) {
        const float c = std::clamp(coverage[i], 0.0f, 1.0f);
        // Colour is already white from the fill, so only alpha is written; coverage 0.5 gives
        // 127.5, which rounds to 128.
        rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(c * 255.0f));
    }
    return rgba;
}

LayerTextureCache::LayerTextureCache(LayerCacheHooks hooks, std::shared_ptr<LayerTextureUploader> uploader,
                                     int64_t pixel_budget)
    : hooks_(std::move(hooks)), uploader_(std::move(uploader)), pixel_budget_(pixel_budget) {}

LayerTextureCache::~LayerTextureCache() = default;  // textures die with the context at exit

int32_t LayerTextureCache::Frame() const { return hooks_.frame ? hooks_.frame() : 0; }

std::optional<LayerTexture> LayerTextureCache::Lookup(const LayerTextureRequest& request) {
    // Must come before the find, because the sweep can erase the very entry looked for and leave
    // the iterator dangling.
    Sweep();
    const int32_t frame = Frame();
    const auto found = entries_.find(request.key);
    if (found != entries_.end()) {
        Entry& entry = found->second;
        entry.last_used = frame;
        ++hit_total_;
        if (entry.texture.texture == 0) return std::nullopt;
        return entry.texture;
    }

    const LayerCoverage coverage = request.rasterise ? request.rasterise() : LayerCoverage{};
    const size_t pixels = static_cast<size_t>(std::max(coverage.width, 0)) * std::max(coverage.height, 0);
    if (coverage.width <= 0 || coverage.height <= 0 || coverage.values.size() < pixels) {
        // Remembered as empty so the layer is not rasterised again.
        entries_[request.key] = Entry{LayerTexture{}, frame};
        return std::nullopt;
    }
    // Surplus values are cut off so that the upload holds exactly width x height pixels.
    std::vector<float> values(coverage.values.begin(), coverage.values.begin() + static_cast<ptrdiff_t>(pixels));
    const uint32_t name = uploader_ ? uploader_->Create(CoverageToRgba(values), coverage.width, coverage.height) : 0;
    const LayerTexture texture{name, coverage.x, coverage.y, coverage.width, coverage.height};
    entries_[request.key] = Entry{texture, frame};
    ++built_this_frame_;
    ++built_total_;
    return texture;
}

void LayerTextureCache::MarkUsed(uint64_t key) {
    const auto found = entries_.find(key);
    if (found != entries_.end()) found->second.last_used = Frame();
}

size_t LayerTextureCache::TextureCount() const {
    size_t count = 0;
    for (const auto& [key, entry] : entries_) count += entry.texture.texture != 0 ? 1 : 0;
    return count;
}

size_t LayerTextureCache::TexturesUsedThisFrame() const {
    const int32_t frame = Frame();
    size_t count = 0;
    for (const auto& [key, entry] : entries_) count += entry.texture.texture != 0 && entry.last_used == frame ? 1 : 0;
    return count;
}

void LayerTextureCache::Remove(std::unordered_map<uint64_t, Entry>::iterator it) {
    if (it->second.texture.texture != 0 && uploader_) uploader_->Delete(it->second.texture.texture);
    entries_.erase(it);
}

void LayerTextureCache::Sweep() {
    const int32_t frame = Frame();
    if (last_swept_frame_ == frame) return;
    last_swept_frame_ = frame;
    built_this_frame_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.last_used <= kLayerTextureAgeLimit) {
            ++it;
        } else {
            // Steps past the entry first, since Remove erases it and invalidates iterators to it.
            auto gone = it++;
            Remove(gone);
        }
    }
    // Runs after the age pass, so stale entries are gone before younger ones are weighed against
    // the budget.
    KeepBudget(frame);
}

void LayerTextureCache::KeepBudget(int32_t frame) {
    int64_t total = 0;
    for (const auto& [key, entry] : entries_) {
        total += static_cast<int64_t>(entry.texture.width) * entry.texture.height;
    }
    // Drops the entry unused longest until the total fits. With a budget of 100 and three entries
    // of 50 pixels last used in frames 3, 5 and 9, frame 9 removes the first and stops at 100.
    // Entries used in the current frame are spared, so the total can stay above the budget.
    while (total > pixel_budget_) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.last_used == frame) continue;
            if (oldest == entries_.end() || it->second.last_used < oldest->second.last_used) oldest = it;
        }
        if (oldest == entries_.end()) return;  // everything left is in use this frame
        total -= static_cast<int64_t>(oldest->second.texture.width) * oldest->second.texture.height;
        Remove(oldest);
    }
}

// Built on the first call and shared by all callers.
LayerTextureCache& ProcessLayerTextureCache() {
    static LayerTextureCache cache(DefaultHooks(), MakeGlLayerTextureUploader());
    return cache;
}
