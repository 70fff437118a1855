/*
 * Admits decoded frames into the RAM cache, answers look-ups and tells the eviction code which
 * keys are pinned or on screen. A frame given to Put goes to the staging table, is dropped as a
 * duplicate, is inserted after evictions, or is refused and reserved. Look-ups try the exact key
 * and then the path's alias, and while playing some hide frames whose scale differs from the
 * screen slot's. Public methods take the mutex and the private helpers expect it held; the mutex
 * is not recursive, so a helper must not call a public method that locks.
 */
#include "media/cache/ram_cache.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache_detail.h"
#include "platform/main_thread.h"

using namespace ramcache_detail;

RAMCache::RAMCache(uint64_t limit, MemoryPool* pool) : limit_(limit), pool_(pool) {
    frames_.max_load_factor(1.0f);
    frames_.rehash(8);
    if (pool_ != nullptr) pool_->SetKeepLimit(PoolKeepLimitFor(limit));
}

// The worker is stopped here, while all members still exist, because the body runs before any
// member is destroyed.
RAMCache::~RAMCache() { give_back_.Stop(); }

void RAMCache::SetDiskCache(DiskCache* disk_cache) {
    std::lock_guard<std::mutex> lock(mutex_);
    disk_cache_ = disk_cache;
}

// ---- Insertion ----------------------------------------------------------------------------

void RAMCache::Put(FrameID key, FrameDataPtr frame) {
    if (!frame) return;
    // Filled under the lock and written after it is released, so logging does not hold up threads
    // waiting for the cache.
    std::string refusal_line;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t bytes = BytesOf(frame);
        // The frame has arrived, so its claim on committed bytes ends here whether it is stored,
        // staged or dropped. A frame that was never claimed may pass too, hence the subtraction
        // that stops at zero.
        committed_bytes_ = SubtractSaturating(committed_bytes_, bytes);

        // Placeholders skip the slot check: they neither set a slot's scale nor enter staging.
        if (!frame->placeholder) {
            for (int32_t i = 0; i < 2; ++i) {
                ScreenClip& slot = slots_[i];
                if (slot.path.empty() || slot.path != key.path || slot.layer != key.layer) continue;
                // A slot without a scale takes it from the first real frame to arrive. With the
                // slot then at 0.5, a later real frame at 0.25 goes to staging below and leaves
                // the held frames alone.
                if (slot.current_scale <= 0.0f) {
                    if (slot.current_scale != frame->scale) {
                        slot.current_scale = frame->scale;
                        ++scale_change_count_;
                    }
                } else if (!SameScale(slot.current_scale, frame->scale)) {
                    PutStaged(static_cast<ScreenSlot>(i), key, std::move(frame));
                    return;
                }
                break;
            }
        }

        if (auto held = frames_.find(key); held != frames_.end()) {
            const FrameDataPtr& existing = held->second;
            // At equal scale a real frame replaces a placeholder, but a placeholder never replaces
            // a real frame, and a second copy of the same sort goes back to the pool.
            const bool existing_placeholder = !existing || existing->placeholder;
            const float existing_scale = existing ? existing->scale : frame->scale;
            // The exact comparison is deliberate: a frame decoded again at a
            // slightly different scale replaces the held one.
            if (existing_scale == frame->scale && (!existing_placeholder || frame->placeholder)) {
                GiveBackToPool(std::move(frame));
                return;
            }
            // The old entry leaves before room is measured, so replacing a 10 MB frame with a 12
            // MB one needs only 2 MB more. The iterator and the reference into the entry are dead
            // after this call.
            GiveBackToPool(TakeEntryLocked(held));
        }

        const int32_t penalty = PenaltyOfLocked(key);
        const bool screen_clip_frame = IsScreenClipKey(key);
        // The off-screen fallback is open only to frames of a clip on screen, and only while the
        // shortage cap lies below the configured limit.
        const bool fallback_allowed = ShortageCap() < limit_ && screen_clip_frame;
        // Each pass evicts one frame and measures again. With a limit of 100, 95 used and a new
        // frame of 10, 105 is too much; evicting a frame of 10 leaves 85, and 95 fits. An empty
        // cache accepts a frame of any size, so the loop also ends for one larger than the limit.
        for (;;) {
            if (bytes + used_bytes_ <= EffectiveLimitLocked() || frames_.empty()) {
                InsertLocked(key, std::move(frame));
                return;
            }
            bool evicted = EvictOne(penalty, screen_clip_frame);
            if (!evicted && fallback_allowed) evicted = EvictWorstOffScreen();
            if (!evicted) break;
        }
        refusal_line = "[RAMCache] Put failed: evicted/discarded due to penalty. f_new=" + std::to_string(key.frame) +
                       ", clip=" + key.path + ", penalty_new=" + std::to_string(penalty);
        // The reservation reads the frame, so it must be recorded before the frame is moved away.
        RecordReservation(key, *frame);
        GiveBackToPool(std::move(frame));
    }
    // A full cache turning a frame away is routine while a clip longer than
    // the cache plays: a line for those who trace the cache, not an error.
    WriteVerboseLog(refusal_line);
}

// Overwriting a key counts as a removal but does not subtract the old frame's bytes, so callers
// take a held entry out first, as Put does.
void RAMCache::InsertLocked(const FrameID& key, FrameDataPtr frame) {
    // Read before the move below empties the pointer.
    const uint64_t bytes = BytesOf(frame);
    if (!frames_.insert_or_assign(key, std::move(frame)).second) ++removal_count_;
    ++change_count_;
    used_bytes_ += bytes;
}

FrameDataPtr RAMCache::TakeEntryLocked(FrameMap::iterator it) {
    FrameDataPtr frame = std::move(it->second);
    SubtractUsed(BytesOf(frame));
    frames_.erase(it);
    ++change_count_;
    ++removal_count_;
    return frame;
}

void RAMCache::SubtractUsed(uint64_t bytes) { used_bytes_ = SubtractSaturating(used_bytes_, bytes); }

void RAMCache::GiveBackToPool(FrameDataPtr frame) {
    if (!frame) return;
    PixelBuffer buffer = frame->pixels;
    frame.reset();  // when the cache held the last reference, `buffer` is now the only one
    if (pool_ == nullptr || !buffer) return;
    try {
        pool_->GiveBack(std::move(buffer));
    } catch (const std::bad_alloc&) {
        // Pooling needed memory it could not get: the buffer is freed instead.
    }
}

// ---- Look-ups -------------------------------------------------------------------------------

RAMCache::FrameMap::const_iterator RAMCache::FindLocked(const FrameID& key) const {
    // An exact entry wins, and an alias is followed one step only: with a to b and b to c, a
    // request for a tries b and never c.
    auto found = frames_.find(key);
    if (found != frames_.end() || aliases_.empty()) return found;
    const auto alias = aliases_.find(key.path);
    if (alias == aliases_.end()) return frames_.end();
    return frames_.find(KeyOf(alias->second, key.frame, key.layer));
}

FrameDataPtr RAMCache::Get(const FrameID& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = FindLocked(key);
    if (found == frames_.end()) return nullptr;
    const FrameDataPtr& frame = found->second;
    // Placeholders are returned at whatever scale they have; only real frames can be withheld.
    if (playing_ && IsReal(frame)) {
        for (const ScreenClip& slot : slots_) {
            // The slot is matched on the requested path, so a frame reached through an alias is
            // held to the scale of the clip that asked for it.
            if (slot.path.empty() || slot.path != key.path || slot.layer != key.layer) continue;
            // A frame of the old tier would flash between frames of the new one.
            if (slot.current_scale > 0.0f && !SameScale(slot.current_scale, frame->scale)) return nullptr;
        }
    }
    return frame;
}

bool RAMCache::HasFrameAtScale(const FrameID& key, float scale) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Staged frames count as well, although Get does not return them. An exact entry at another
    // scale does not end the search: the alias target is still tried, unlike in FindLocked.
    const auto held_at_scale = [&](const FrameID& id) {
        const auto found = frames_.find(id);
        if (found != frames_.end() && found->second && SameScale(found->second->scale, scale)) return true;
        for (const ScreenClip& slot : slots_) {
            const auto staged = slot.staging.find(id);
            if (staged != slot.staging.end() && staged->second && SameScale(staged->second->scale, scale)) return true;
        }
        return false;
    };
    if (held_at_scale(key)) return true;
    const auto alias = aliases_.find(key.path);
    return alias != aliases_.end() && held_at_scale(KeyOf(alias->second, key.frame, key.layer));
}

bool RAMCache::PeekFrame(const FrameID& key, bool& placeholder, float& scale) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A staged frame is reported ahead of a held one with the same key. The outputs stay untouched
    // when the result is false.
    for (const ScreenClip& slot : slots_) {
        const auto staged = slot.staging.find(key);
        if (staged != slot.staging.end() && staged->second) {
            // Put stages real frames only.
            placeholder = false;
            scale = staged->second->scale;
            return true;
        }
    }
    const auto found = FindLocked(key);
    if (found == frames_.end() || !found->second) return false;
    placeholder = found->second->placeholder;
    scale = found->second->scale;
    return true;
}

PixelBuffer RAMCache::PixelsForThumbnail(const FrameID& key, int32_t& width, int32_t& height, bool& four_channel,
                                         int32_t& gl_type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = FindLocked(key);
    if (found == frames_.end() || !found->second) return nullptr;
    const FrameData& frame = *found->second;
    if (frame.state != kFrameStateReady || !frame.pixels || frame.placeholder) return nullptr;
    // The GPU kinds (planes, ProRes and our own block format alike) hold no RGB pixels.
    if (frame.kind != kFrameKindCpuPixels) return nullptr;
    // The outputs are written only once every check has passed. The returned buffer shares
    // ownership with the frame, so it outlives an eviction, and the pool will not reuse it while
    // the caller holds it.
    width = frame.width;
    height = frame.height;
    four_channel = frame.has_alpha;
    gl_type = frame.gl_type;
    return frame.pixels;
}

bool RAMCache::AllFramesReady(const std::string& path, int32_t layer, const int32_t* frames, int32_t count) const {
    // No frames asked for counts as ready, even with a null array.
    if (count <= 0) return true;
    if (frames == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const ScreenClip* slot_of_clip = nullptr;
    for (const ScreenClip& slot : slots_) {
        if (!slot.path.empty() && slot.path == path && slot.layer == layer) {
            slot_of_clip = &slot;
            break;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const auto found = FindLocked(KeyOf(path, frames[i], layer));
        if (found == frames_.end() || !IsReal(found->second)) return false;
        const FrameData& frame = *found->second;
        if (frame.state != kFrameStateReady) return false;
        // The same scale test as in Get, so frames of the old tier do not count as ready during
        // playback.
        if (playing_ && slot_of_clip != nullptr && slot_of_clip->current_scale > 0.0f &&
            !SameScale(slot_of_clip->current_scale, frame.scale)) {
            return false;
        }
    }
    return true;
}

FrameDataPtr RAMCache::FindForRequest(const FrameID& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An exact entry is returned even if it is a placeholder, while an alias must supply a real
    // frame. Scale is not checked here.
    if (const auto exact = frames_.find(key); exact != frames_.end() && exact->second) return exact->second;
    const auto alias = aliases_.find(key.path);
    if (alias == aliases_.end()) return nullptr;
    const auto aliased = frames_.find(KeyOf(alias->second, key.frame, key.layer));
    if (aliased == frames_.end() || !IsReal(aliased->second)) return nullptr;
    return aliased->second;
}

// ---- Screen-clip membership and locks --------------------------------------------------------

bool RAMCache::IsScreenClipKey(const FrameID& key) const {
    for (const ScreenClip& slot : slots_) {
        // An empty path marks a slot without a clip, and must not match a key whose path is empty.
        if (!slot.path.empty() && slot.path == key.path && slot.layer == key.layer) return true;
    }
    return false;
}

bool RAMCache::IsLockedKey(const FrameID& key) const {
    // A miss on track A falls through to track B, since either lock is enough to pin the frame.
    if (locked_a_.set && key.frame == locked_a_.frame && key.path == locked_a_.path) return true;
    if (!locked_b_.set || key.frame != locked_b_.frame) return false;
    if (key.path == locked_b_.path) return true;
    // Track B may show its frame through another row's path.
    const auto alias = aliases_.find(locked_b_.path);
    // With track B locked on frame 12 of b and b aliased to a, frame 12 of a is pinned too.
    return alias != aliases_.end() && key.path == alias->second;
}

bool RAMCache::IsAliasTarget(const std::string& path) const {
    // The map is keyed by source, so finding a target means walking all the aliases.
    for (const auto& [source, target] : aliases_) {
        if (target == path) return true;
    }
    return false;
}

std::string RAMCache::AliasTargetLocked(const std::string& path) const {
    const auto alias = aliases_.find(path);
    return alias == aliases_.end() ? std::string() : alias->second;
}

void RAMCache::SetLockedFrame(ScreenSlot track, bool set, int32_t frame, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    LockedFrame& locked = track == ScreenSlot::A ? locked_a_ : locked_b_;
    locked.set = set;
    locked.frame = frame;
    // Normalised because IsLockedKey compares it with key paths by plain equality.
    locked.path = NormalizePathKey(path);
}

LockedFrame RAMCache::LockedFrameOf(ScreenSlot track) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return track == ScreenSlot::A ? locked_a_ : locked_b_;
}

OldTierCounters& OldTierFrameCounters() {
    // Built on the first call and shared by all callers in the process.
    static OldTierCounters counters;
    DOVRANE_MAIN_THREAD_STATIC(counters);
    return counters;
}
