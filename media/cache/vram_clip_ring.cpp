#include "media/cache/vram_clip_ring.h"

#include <algorithm>
#include <cmath>

void VramClipRing::SwitchClip(const std::string& path, const VramRingEnvironment& env) {
    if (path != clip_) {
        filled = false;
        fill_count = 0;
        if (!textures_.empty()) {
            ParkedVramTextures& park = parked_[clip_];
            park.bytes = 0;
            for (const auto& entry : textures_) park.bytes += entry.second.bytes;
            park.textures = std::move(textures_);
            park.parked_at = env.now;
            textures_.clear();
        }
        if (auto back = parked_.find(path); back != parked_.end()) {
            textures_ = std::move(back->second.textures);
            parked_.erase(back);
        }
        clip_ = path;
    }
    DropOtherScales(env);
}

void VramClipRing::DropOtherScales(const VramRingEnvironment& env) {
    if (clip_.empty()) return;
    if (seen_any_ && seen_generation_ == env.cache_generation && seen_clip_ == clip_) return;
    const float scale = env.scale_of ? env.scale_of(clip_) : 0.0f;
    if (scale <= 0.0f) return;
    seen_any_ = true;
    seen_generation_ = env.cache_generation;
    seen_clip_ = clip_;
    for (auto entry = textures_.begin(); entry != textures_.end();) {
        if (std::fabs(entry->second.scale - scale) <= 0.01f) {
            ++entry;
            continue;
        }
        if (env.delete_texture) env.delete_texture(entry->second.texture);
        vram_bytes_ -= std::min(vram_bytes_, entry->second.bytes);
        entry = textures_.erase(entry);
    }
}
