/*
 * Keeps the textures of one active clip and of the clips parked before it, with a single byte
 * total covering both. Switching moves whole maps between the two sets. Making room takes textures
 * back one at a time, from the oldest parked ring first and then from the active frame farthest
 * from the playhead. The total is lowered by clamped subtractions, so the unsigned count cannot
 * wrap below zero.
 */
#include "media/cache/vram_clip_ring.h"
#include "platform/main_thread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void VramClipRing::SwitchToClip(const std::string& path, const VramRingEnvironment& env) {
    if (path != clip_) {
        filled = false;
        fill_count = 0;
        limited_ = false;
        no_ring_shared_ = false;
        // Parking leaves vram_bytes_ alone, since the total goes on counting parked textures
        // against the budget.
        if (!clip_.empty() && !textures_.empty()) {
            ParkedVramTextures& park = parked_[clip_];
            park.bytes = 0;
            for (const auto& entry : textures_) park.bytes += entry.second.bytes;
            park.textures = std::move(textures_);
            park.parked_at = env.now;
            // A moved-from map is valid but not guaranteed empty, so it is cleared before another
            // clip's frames go in.
            textures_.clear();
        }
        if (auto back = parked_.find(path); back != parked_.end()) {
            textures_ = std::move(back->second.textures);
            // A clip is either active or parked, not both, so its parked entry goes once its
            // textures are back.
            parked_.erase(back);
        }
        clip_ = path;
    }
    // Runs even when the path is unchanged, because the cache generation may have moved since the
    // last call.
    DropOtherScale(env);
}

void VramClipRing::DropOtherScale(const VramRingEnvironment& env) {
    if (clip_.empty()) return;
    if (seen_any_ && seen_generation_ == env.cache_generation && seen_clip_ == clip_) return;
    const float scale = env.scale_of ? env.scale_of(clip_) : 0.0f;
    // An unknown scale returns before the clip is marked as seen, so the next call asks again.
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

int32_t RingDistance(int32_t frame, int32_t frame_on_screen, int32_t frame_count) {
    const int64_t distance = std::llabs(int64_t(frame) - int64_t(frame_on_screen));
    // Frame 2 with frame 98 on screen in a loop of 100 is 96 apart directly but 4 across the wrap,
    // so 4 is returned.
    if (frame_count > 0 && frame_count - distance < distance) return static_cast<int32_t>(frame_count - distance);
    return static_cast<int32_t>(distance);
}

int32_t VramLoopFrames(int32_t length, int32_t in, int32_t out) {
    if (length <= 0) return 0;
    // With length 100, in 10 and out -1, out becomes 99 and the loop has 90 frames. An in point
    // past out is clamped to it, giving 1.
    if (out < 0 || out >= length) out = length - 1;
    in = std::clamp(in, 0, out);
    return out - in + 1;
}

uint64_t VramClipRing::EffectiveBudget(uint64_t budget, uint64_t frame_bytes, int32_t loop_frames, bool shares_memory,
                                       bool playing, bool ram_has_no_room, uint64_t held_bytes) {
    // Dividing avoids overflowing a product: a budget of 1000 MB holds 125 frames of 8 MB, so a
    // loop of 100 fits and one of 200 does not. An unknown loop length counts as fitting.
    const bool loop_fits =
        frame_bytes > 0 && (loop_frames <= 0 || budget / frame_bytes >= static_cast<uint64_t>(loop_frames));
    const uint64_t few_frames = shares_memory ? 0 : kStoppedRingFrames * frame_bytes;
    if (loop_fits) {
        if (playing || !ram_has_no_room) return budget;
        // Stopped with RAM full, the ring may keep what it holds or fill up to nine frames, but
        // not grow beyond that.
        return std::min(budget, std::max(few_frames, held_bytes));
    }
    return playing ? 0 : std::min(budget, few_frames);
}

uint32_t VramClipRing::TextureOf(const std::string& clip, int32_t frame) const {
    // Parked textures are not searched; they are found again only after a switch back to their
    // clip.
    if (clip != clip_) return 0;
    const auto entry = textures_.find(frame);
    return entry == textures_.end() ? 0 : entry->second.texture;
}

void VramClipRing::DeleteEntry(VramTextureMap::iterator entry, const VramRingEnvironment& env) {
    if (env.delete_texture && entry->second.texture != 0) env.delete_texture(entry->second.texture);
    vram_bytes_ -= std::min(vram_bytes_, entry->second.bytes);
    // Erasing comes last because the entry's texture and bytes are read first; the caller's
    // iterator is invalid afterwards.
    textures_.erase(entry);
}

void VramClipRing::DeleteActive(const VramRingEnvironment& env) {
    while (!textures_.empty()) DeleteEntry(textures_.begin(), env);
}

// Each call takes at most one texture and removes a ring once it is empty, so callers can loop on
// it until it returns false, when nothing is parked.
bool VramClipRing::FreeOldestParkedTexture(const VramRingEnvironment& env) {
    if (parked_.empty()) return false;
    auto oldest = std::min_element(parked_.begin(), parked_.end(), [](const auto& a, const auto& b) {
        return a.second.parked_at < b.second.parked_at;
    });
    ParkedVramTextures& park = oldest->second;
    if (!park.textures.empty()) {
        const auto first = park.textures.begin();
        if (env.delete_texture && first->second.texture != 0) env.delete_texture(first->second.texture);
        vram_bytes_ -= std::min(vram_bytes_, first->second.bytes);
        park.bytes -= std::min(park.bytes, first->second.bytes);
        park.textures.erase(first);
    }
    if (park.textures.empty()) parked_.erase(oldest);
    return true;
}

void VramClipRing::ReleaseAll(const VramRingEnvironment& env) {
    DeleteActive(env);
    while (FreeOldestParkedTexture(env)) {}
    vram_bytes_ = 0;
}

uint64_t VramClipRing::DropEntries(const std::function<uint64_t(VramTextureMap&)>& drop) {
    uint64_t freed = drop(textures_);
    for (auto& [clip, ring] : parked_) {
        const uint64_t parked = drop(ring.textures);
        ring.bytes -= std::min(ring.bytes, parked);
        freed += parked;
    }
    // The callback only reports its bytes; the shared total is lowered once here for the active
    // and parked maps together.
    vram_bytes_ -= std::min(vram_bytes_, freed);
    if (freed > 0) filled = false;
    return freed;
}

bool VramClipRing::MakeRoom(uint64_t wanted, int32_t on_screen, int32_t loop_length, uint64_t cap,
                            const VramRingEnvironment& env) {
    while (env.budget < vram_bytes_ + wanted && FreeOldestParkedTexture(env)) {}
    const bool capped = cap < env.budget;
    uint64_t active = 0;
    // The active sum is needed only under a cap tighter than the budget. With a cap of 72 MB, nine
    // 8 MB frames held and 8 MB wanted, one frame has to go.
    if (capped)
        for (const auto& entry : textures_) active += entry.second.bytes;
    while (env.budget < vram_bytes_ + wanted || (capped && cap < wanted + active)) {
        if (textures_.empty()) return cap >= wanted;
        auto farthest = textures_.begin();
        // Starting at -1 lets even the frame on screen, at distance 0, be chosen when nothing else
        // is left.
        int32_t far = -1;
        for (auto entry = textures_.begin(); entry != textures_.end(); ++entry) {
            const int32_t distance = RingDistance(entry->first, on_screen, loop_length);
            if (distance > far) {
                far = distance;
                farthest = entry;
            }
        }
        active -= std::min(active, farthest->second.bytes);
        DeleteEntry(farthest, env);
    }
    return true;
}

int32_t VramClipRing::FreeForRam(int32_t on_screen, int32_t loop_length, int32_t count,
                                 const VramRingEnvironment& env) {
    int32_t freed = 0;
    while (freed < count && FreeOldestParkedTexture(env)) ++freed;
    while (freed < count && !textures_.empty()) {
        auto farthest = textures_.end();
        // Starting at the reach means only frames more than 4 away qualify; when none does, the
        // loop ends with fewer than count freed.
        int32_t far = kLimitedRingReach;
        for (auto entry = textures_.begin(); entry != textures_.end(); ++entry) {
            const int32_t distance = RingDistance(entry->first, on_screen, loop_length);
            if (distance > far) {
                far = distance;
                farthest = entry;
            }
        }
        if (farthest == textures_.end()) break;
        DeleteEntry(farthest, env);
        ++freed;
    }
    return freed;
}

VramClipRing& TheVramRing() {
    static VramClipRing ring;
    DOVRANE_MAIN_THREAD_STATIC(ring);
    return ring;
}
