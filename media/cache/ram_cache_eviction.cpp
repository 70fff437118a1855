// Which held frame gives way when a new one needs room: the one playback will
// want last (the highest penalty). A new frame worth less than everything
// held is refused instead. Evicted frames that cost more to decode than to
// read back are offered to the disk cache.
#include <algorithm>
#include <new>

#include "media/cache/disk_cache.h"
#include "media/cache/frame_penalty.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

namespace {

// These weights share one scale with the distance from the playhead, and the highest sum is
// evicted first. The unknown-clip value stands in for a missing distance, while the others are
// added on top. A frame of an unlisted clip with no known position, on another layer, comes to
// 20000 + 1000000 + 100000 = 1120000.
constexpr int32_t kUnknownClipPenalty = 20000;
constexpr int32_t kListedClipInRange = 5000;
constexpr int32_t kListedClipNoRange = 30000;
constexpr int32_t kClipNotListed = 1000000;
constexpr int32_t kOtherLayer = 100000;

}  // namespace

// ---- Penalties ----------------------------------------------------------------------------------

int32_t RAMCache::PenaltyOfLocked(const FrameID& key) const {
    int32_t penalty = FramePenalty(key);
    // A frame shared through an alias is worth as much as its most useful name.
    for (const auto& [source, target] : aliases_) {
        if (target == key.path) penalty = std::min(penalty, FramePenalty(KeyOf(source, key.frame, key.layer)));
    }
    return penalty;
}

// Ranks the frame under this one path; aliases are left to PenaltyOfLocked. The distance is
// measured in the clip's own position, then come the surcharges for a clip in neither slot and for
// a layer that is not shown. The caller holds the mutex.
int32_t RAMCache::FramePenalty(const FrameID& key) const {
    const ScreenClip& slot_b = Slot(ScreenSlot::B);
    const bool is_b = !slot_b.path.empty() && key.path == slot_b.path;
    int32_t penalty = 0;
    if (key.path == clip_path_) {
        penalty = playback_hint_.active ? RangePenalty(key.frame, playhead_, frame_count_, playback_hint_)
                                        : PlainPenalty(key.frame, playhead_, frame_count_, reverse_, loop_);
    } else {
        const ClipPosition* known = KnownClipPositionLocked(key.path);
        if (known == nullptr) {
            penalty = kUnknownClipPenalty;
        } else if (playback_hint_.active && !noted_path_.empty() && noted_path_ == key.path) {
            // Track B plays the range of track A, moved by B's offset.
            PlaybackHint shifted = playback_hint_;
            // A negative in point means the first frame, and an out point that is negative or past
            // the end means the last one. The limits are resolved against track A's frame count
            // before the offset is applied: in 10 and out 50 with offset -20 become 0 and 30.
            int32_t in = std::max(playback_hint_.in_point, 0);
            int32_t out = (playback_hint_.out_point < 0 || playback_hint_.out_point >= frame_count_)
                              ? frame_count_ - 1
                              : playback_hint_.out_point;
            // An inverted range is passed on as -1 and -1, without the offset, so that it cannot
            // turn into real frame numbers.
            if (out < in) {
                in = -1;
                out = -1;
            } else {
                in = std::max(in + playback_hint_.offset, 0);
                out = out + playback_hint_.offset;
            }
            shifted.in_point = in;
            shifted.out_point = out;
            penalty = RangePenalty(key.frame, known->position, known->frame_count, shifted);
        } else {
            penalty = PlainPenalty(key.frame, known->position, known->frame_count, reverse_, false);
        }
        // The clip on track B pays no surcharge, so its frames compete with track A's on distance
        // alone.
        if (!is_b) {
            if (playlist_clips_.count(key.path) == 0) {
                penalty += kClipNotListed;
            } else {
                penalty += playback_hint_.active ? kListedClipInRange : kListedClipNoRange;
            }
        }
    }
    if (key.layer != (is_b ? slot_b.layer : layer_)) penalty += kOtherLayer;
    return penalty;
}

// ---- Eviction candidates ------------------------------------------------------------------------

RAMCache::CandidateSignature RAMCache::CurrentCandidateSignature() const {
    // EvictOne compares this with the values the ranking was made for. A moved playhead, another
    // layer or clip, a loop change or a new context generation throws the ranking away.
    return CandidateSignature{playhead_, layer_, clip_path_, context_generation_, loop_, true};
}

// Keeps only the worst frames, sorted from the highest penalty down, so that one pass over the map
// serves many evictions. With room for three and 90, 70, 70 held, an 80 replaces the last entry
// and moves up to give 90, 80, 70, while another 70 is skipped.
void RAMCache::RebuildEvictionCandidates() {
    candidates_.clear();
    candidates_.reserve(kMaxEvictionCandidates + 1);
    for (const auto& [key, frame] : frames_) {
        if (IsLockedKey(key)) continue;
        const int32_t penalty = PenaltyOfLocked(key);
        size_t index = candidates_.size();
        if (candidates_.size() < static_cast<size_t>(kMaxEvictionCandidates)) {
            candidates_.push_back(EvictionCandidate{key, penalty});
        } else {
            if (penalty <= candidates_.back().penalty) continue;
            index = candidates_.size() - 1;
            candidates_[index] = EvictionCandidate{key, penalty};
        }
        // Towards the front past strictly lower penalties: equals keep map order.
        while (index > 0 && candidates_[index - 1].penalty < penalty) {
            std::swap(candidates_[index - 1], candidates_[index]);
            --index;
        }
    }
    candidate_signature_ = CurrentCandidateSignature();
}

// The ranking is a snapshot: a frame may have been removed or locked since it was made. Such
// entries are dropped for good on the way to the first usable one.
bool RAMCache::PopEvictionCandidate(FrameID& key, int32_t& penalty) {
    while (!candidates_.empty()) {
        EvictionCandidate first = std::move(candidates_.front());
        candidates_.erase(candidates_.begin());
        if (IsLockedKey(first.key) || frames_.find(first.key) == frames_.end()) continue;
        key = std::move(first.key);
        penalty = first.penalty;
        return true;
    }
    return false;
}

// ---- Evicting -----------------------------------------------------------------------------------

bool RAMCache::EvictOne(int32_t new_penalty, bool new_is_screen_clip) {
    // A negative new_penalty evicts without comparing, as EnforceLimit needs. False means that
    // nothing can be evicted or that the new frame is refused, so a caller looping on this must
    // stop then.
    if (frames_.empty()) return false;
    if (!(candidate_signature_ == CurrentCandidateSignature())) candidates_.clear();
    bool rebuilt = false;
    if (candidates_.empty()) {
        RebuildEvictionCandidates();
        rebuilt = true;
    }
    FrameID key;
    int32_t penalty = 0;
    // An older ranking may hold nothing but outdated entries, so it gets one rebuild. If a fresh
    // one yields nothing, every held frame is locked and another pass would find the same.
    if (!PopEvictionCandidate(key, penalty)) {
        if (rebuilt) return false;
        RebuildEvictionCandidates();
        if (!PopEvictionCandidate(key, penalty)) return false;
    }
    // Refusal: everything held is worth at least as much as the new frame.
    if (new_penalty >= 0 &&
        (penalty < new_penalty || (penalty == new_penalty && new_is_screen_clip && IsScreenClipKey(key)))) {
        // The refused comparison evicts nothing, so the candidate goes back to the front. It was
        // the highest, which keeps the list sorted for the next call.
        candidates_.insert(candidates_.begin(), EvictionCandidate{std::move(key), penalty});
        return false;
    }
    const auto found = frames_.find(key);
    if (found == frames_.end()) return false;
    // The offer comes first because taking the entry removes it from the map and hands its pixels
    // on.
    if (found->second) OfferToDiskCache(key, found->second);
    ReleasePixels(TakeEntryLocked(found));
    return true;
}

void RAMCache::OfferToDiskCache(const FrameID& key, const FrameDataPtr& frame) {
    if (disk_cache_ == nullptr || !frame->pixels || frame->placeholder) return;
    if (!disk_cache_->IsEnabled()) return;
    const uint64_t bytes = BytesOf(frame);
    const double decode_ms = frame->decode_ms;
    const double read_rate = disk_cache_->ReadRate();  // bytes per millisecond
    // Only frames that cost more to decode than three reads back are worth the disk.
    const bool dear_to_decode =
        decode_ms <= 0.0 || (read_rate > 0.0 && decode_ms > static_cast<double>(bytes) / read_rate * 3.0 + 5.0);
    const bool producer_allows = !frame->from_video || frame->spill_allowed;
    if (!no_spill_ && bytes > 0 && dear_to_decode && producer_allows) {
        disk_cache_->QueueSpill(key, frame);
    } else {
        disk_cache_->NoteSkippedCheap();
    }
}

bool RAMCache::EvictWorstOffScreen() {
    auto worst = frames_.end();
    int32_t worst_penalty = 0;
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        // Frames of an alias target are spared as well, because a clip on screen may be reading
        // them under another path.
        if (IsScreenClipKey(it->first) || IsLockedKey(it->first) || IsAliasTarget(it->first.path)) continue;
        const int32_t penalty = PenaltyOfLocked(it->first);
        if (worst == frames_.end() || penalty > worst_penalty) {
            worst = it;
            worst_penalty = penalty;
        }
    }
    if (worst == frames_.end()) return false;
    // Short of memory: dropped outright, neither pooled nor spilled.
    TakeEntryLocked(worst);
    return true;
}

void RAMCache::EnforceLimit() {
    const uint64_t used_before = used_bytes_;
    const uint64_t limit_before = EffectiveLimitLocked();
    const bool short_of_memory = ShortageCap() < limit_;
    // While the system is short of memory the disk queue would only keep the
    // evicted frames in memory longer.
    no_spill_ = short_of_memory;
    // The limit is read again on each round, and the loop also ends when only locked frames are
    // left.
    while (used_bytes_ > EffectiveLimitLocked() && !frames_.empty() && EvictOne(-1, false)) {}
    no_spill_ = false;
    // With deferred release the pool's idle buffers join the evicted ones, so all of them are
    // freed after the mutex is released. Without it they are freed here, and only during a
    // shortage.
    if (defer_release_ && used_before > limit_before && pool_ != nullptr && used_bytes_ < used_before) {
        pool_->DrainInto(deferred_release_);
    } else if (short_of_memory && used_before > limit_before && pool_ != nullptr) {
        pool_->Clear();
    }
    // Staged frames count towards used_bytes_ but are not in frames_, so eviction cannot reach
    // them. They go only if the cache is still over its limit after that.
    for (ScreenClip& slot : slots_) {
        if (used_bytes_ > EffectiveLimitLocked() && !slot.staging.empty()) DropStaging(slot);
    }
    if (pool_ != nullptr) pool_->SetKeepLimit(PoolKeepLimitFor(EffectiveLimitLocked()));
}

void RAMCache::ReleasePixels(FrameDataPtr frame) {
    if (!frame) return;
    if (!defer_release_) {
        GiveBackToPool(std::move(frame));
        return;
    }
    // The buffer is kept in its own variable so that it outlives the frame; only the pixels need
    // the deferred release.
    PixelBuffer buffer = frame->pixels;
    frame.reset();
    if (!buffer) return;
    try {
        deferred_release_.push_back(std::move(buffer));
    } catch (const std::bad_alloc&) {
        // No room to defer it: the buffer is freed here instead.
    }
}

void RAMCache::DropStaging(ScreenClip& slot) {
    if (!slot.staging.empty()) ++removal_count_;
    for (auto& [id, frame] : slot.staging) {
        // The bytes are subtracted before the frame is moved away, since BytesOf counts an empty
        // pointer as 0.
        SubtractUsed(BytesOf(frame));
        ReleasePixels(std::move(frame));
    }
    slot.staging.clear();
    slot.staging_scale = 0.0f;
}
