// The clips on screen and the playback context. When a clip on screen changes
// proxy scale, frames of the new scale wait in the slot's staging table until
// enough of them exist around the playhead, then replace the old ones in one
// step, so the viewer never shows a mix of scales.
#include <cstdlib>

#include "foundation/paths.h"
#include "foundation/wrap_index.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

namespace {

// Frames the staging must cover ahead of the playhead while playing.
constexpr int32_t kStagingLookAhead = 12;

// The states of a frame of a slot's clip during a scale switch.
constexpr int32_t kAtCurrentScaleOnly = 0;
// This also covers a frame that is staged while frames_ still holds a real frame under the same
// key, whatever that frame's scale.
constexpr int32_t kAtStagingScale = 1;
constexpr int32_t kOnlyStaged = 2;
// A real frame counts as not held too when its scale is neither the staging scale nor the current
// one.
constexpr int32_t kNotHeld = 3;

}  // namespace

// Each scale joins the first group whose first value it matches under SameScale, and the biggest
// group wins. For 0.5, 1.0, 1.0, 0.5 both groups reach two and 0.5 is returned, because the strict
// comparison below leaves a tie to the group met first. An empty list gives 0, which callers take
// as no known scale.
float MostCommonScale(const std::vector<float>& scales) {
    std::vector<std::pair<float, int32_t>> groups;  // first value, size
    for (float scale : scales) {
        bool joined = false;
        for (auto& group : groups) {
            if (SameScale(group.first, scale)) {
                ++group.second;
                joined = true;
                break;
            }
        }
        if (!joined) groups.emplace_back(scale, 1);
    }
    float best = 0.0f;
    int32_t best_size = 0;
    for (const auto& [first, size] : groups) {
        if (size > best_size) {
            best = first;
            best_size = size;
        }
    }
    return best;
}

// ---- Setters of the main loop ---------------------------------------------------------------

void RAMCache::SetPlaybackContext(const std::string& clip_path, const std::vector<std::string>& playlist_paths,
                                  const void* playlist_identity, int32_t playhead, int32_t frame_count, int32_t layer) {
    const std::string path = NormalizePathKey(clip_path);
    bool same_playlist = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The playlist is recognised by its pointer alone, so a caller that changes the rows must
        // pass another identity for the new rows to be read. A null identity never matches, and
        // the set is then built on each call.
        same_playlist = playlist_identity != nullptr && playlist_identity == playlist_identity_;
    }
    std::unordered_set<std::string> clips;
    if (!same_playlist) {
        // Built outside the mutex: the playlist may hold many rows.
        for (const std::string& row : playlist_paths) clips.insert(NormalizePathKey(row));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!same_playlist) {
        // Sets are compared, so reordered or repeated rows do not start a new context generation.
        if (clips != playlist_clips_) {
            ++context_generation_;
            playlist_clips_ = std::move(clips);
        }
        playlist_identity_ = playlist_identity;
    }
    playhead_ = playhead;
    frame_count_ = frame_count;
    layer_ = layer;
    clip_path_ = path;
    SetScreenClip(ScreenSlot::A, path, layer, playhead, frame_count);
}

void RAMCache::SetTrackBClip(const std::string& path, int32_t layer, int32_t frame, int32_t frame_count) {
    // An empty path stays empty instead of being normalised; SetScreenClip reads it as no clip and
    // gives the slot scale 0.
    const std::string key = path.empty() ? std::string() : NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    SetScreenClip(ScreenSlot::B, key, layer, frame, frame_count);
}

// The caller holds mutex_. A change of path or layer makes it another clip and ends any scale
// switch in progress; a change of frame alone only asks whether the staged frames can now take
// over.
void RAMCache::SetScreenClip(ScreenSlot slot_id, const std::string& path, int32_t layer, int32_t frame,
                             int32_t frame_count) {
    ScreenClip& slot = Slot(slot_id);
    const bool clip_changed = path != slot.path || layer != slot.layer;
    if (clip_changed) {
        // The staged frames stay useful as frames; the old clip's scale says nothing about the new one.
        PromoteStaging(slot_id, false);
        ++context_generation_;
    }
    slot.path = path;
    slot.frame = frame;
    slot.frame_count = frame_count;
    slot.layer = layer;
    if (!clip_changed) {
        // The playhead may have moved to where the staged frames suffice, so readiness is tested
        // after slot.frame and slot.frame_count have their new values.
        PromoteStagingIfReady(slot_id);
        return;
    }
    // This looks up the slot's own path, frame and layer, so it has to come after they are
    // written.
    const float scale = path.empty() ? 0.0f : ScaleOfScreenClipLocked(slot_id);
    if (slot.current_scale != scale) {
        slot.current_scale = scale;
        ++scale_change_count_;
    }
}

void RAMCache::SetPlayState(bool playing, float target_scale_a, float target_scale_b) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[0].target_scale = target_scale_a;
    slots_[1].target_scale = target_scale_b;
    for (ScreenClip& slot : slots_) {
        // The switch was called off: decoding went back to the current scale.
        if (slot.staging_scale > 0.0f && slot.target_scale > 0.0f && SameScale(slot.target_scale, slot.current_scale) &&
            !SameScale(slot.staging_scale, slot.current_scale)) {
            DropStaging(slot);
        }
    }
    // Playing or not decides how many frames the staging must cover, so only a flip of it calls
    // for a new readiness test. Pausing cuts the range from up to 12 frames to one, which can let
    // a waiting switch through at once.
    if (playing == playing_) return;
    playing_ = playing;
    for (int32_t i = 0; i < 2; ++i) {
        if (!slots_[i].staging.empty()) PromoteStagingIfReady(static_cast<ScreenSlot>(i));
    }
}

void RAMCache::SetReverse(bool reverse) {
    std::lock_guard<std::mutex> lock(mutex_);
    reverse_ = reverse;
}

void RAMCache::SetLoop(bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    loop_ = loop;
}

void RAMCache::SetPlaybackHint(const PlaybackHint& range) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The playhead moves every frame and the ranking follows it as it is:
    // only a change of anything else starts a new context.
    PlaybackHint same_frame = range;
    // Copying the stored frame number into the comparison value takes the playhead out of the
    // equality test; the stored hint still receives the real one.
    same_frame.current_frame = playback_hint_.current_frame;
    const bool changed = !(same_frame == playback_hint_);
    playback_hint_ = range;
    if (changed) ++context_generation_;
}

void RAMCache::NoteClipPositions(const std::vector<std::pair<std::string, ClipPosition>>& remembered,
                                 const void* playlist_identity, const std::string& noted_path, ClipPosition noted) {
    // For the same playlist only the noted clip is compared and `remembered` is not read; for
    // another one the whole table is rebuilt. Either way the generation moves only when a position
    // or the noted path differs.
    const std::string noted_key = noted_path.empty() ? std::string() : NormalizePathKey(noted_path);
    bool same_playlist = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Unlike in SetPlaybackContext, a null identity matches a stored null here.
        same_playlist = playlist_identity == positions_identity_;
        if (same_playlist) {
            const bool path_moved = noted_key != noted_path_;
            // A position that arrives with an empty path belongs to no clip and is ignored.
            const bool position_moved = !noted_key.empty() && noted_key == noted_path_ && !(noted == noted_position_);
            if (!path_moved && !position_moved) return;
            noted_path_ = noted_key;
            noted_position_ = noted;
            ++context_generation_;
            return;
        }
    }
    std::unordered_map<std::string, ClipPosition> table;
    // When two paths normalise to the same key, try_emplace keeps the position that came first.
    for (const auto& [path, position] : remembered) table.try_emplace(NormalizePathKey(path), position);

    std::lock_guard<std::mutex> lock(mutex_);
    // The comparison must precede the assignments below, which overwrite the values it reads.
    const bool moved = table != remembered_positions_ || noted_key != noted_path_ || !(noted == noted_position_);
    remembered_positions_ = std::move(table);
    positions_identity_ = playlist_identity;
    noted_path_ = noted_key;
    noted_position_ = noted;
    if (moved) ++context_generation_;
}

// The noted clip's position wins over the table's entry for the same path. The pointer leads into
// members that NoteClipPositions replaces, so use it only while mutex_ is held.
const ClipPosition* RAMCache::KnownClipPositionLocked(const std::string& path) const {
    if (!noted_path_.empty() && path == noted_path_) return &noted_position_;
    const auto known = remembered_positions_.find(path);
    return known == remembered_positions_.end() ? nullptr : &known->second;
}

// ---- Scale of a screen clip ----------------------------------------------------------------

float RAMCache::ScaleOfScreenClip(ScreenSlot slot) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ScaleOfScreenClipLocked(slot);
}

float RAMCache::ScaleOfScreenClipLocked(ScreenSlot slot_id) const {
    const ScreenClip& slot = Slot(slot_id);
    const auto shown = frames_.find(KeyOf(slot.path, slot.frame, slot.layer));
    // The frame under the playhead decides when it is real; otherwise the most common scale among
    // the clip's real frames stands in.
    if (shown != frames_.end() && IsReal(shown->second)) return shown->second->scale;
    return StoredScaleLocked(slot.path, slot.layer);
}

float RAMCache::StoredScaleOf(const std::string& path, int32_t layer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return StoredScaleLocked(path, layer);
}

// This walks all of frames_ with mutex_ held, so its cost grows with the whole cache and not just
// with this clip.
float RAMCache::StoredScaleLocked(const std::string& path, int32_t layer) const {
    std::vector<float> scales;
    for (const auto& [id, frame] : frames_) {
        if (id.path == path && id.layer == layer && IsReal(frame)) scales.push_back(frame->scale);
    }
    return MostCommonScale(scales);
}

// ---- Staging ---------------------------------------------------------------------------------

void RAMCache::PutStaged(ScreenSlot slot_id, const FrameID& key, FrameDataPtr frame) {
    // The caller holds mutex_ and gives up the frame: it ends in the staging table or in
    // ReleasePixels.
    ScreenClip& slot = Slot(slot_id);
    const float scale = frame->scale;
    // A staging table holds one scale at a time. If it is at 0.5 and the target is 0.5, an
    // arriving 0.25 frame is released; if the target is 0.25, the 0.5 table is dropped and the new
    // frame starts another.
    if (!slot.staging.empty() && !SameScale(slot.staging_scale, scale)) {
        const bool staging_is_wanted =
            slot.staging_scale > 0.0f && slot.target_scale > 0.0f && SameScale(slot.staging_scale, slot.target_scale);
        if (staging_is_wanted) {
            ReleasePixels(std::move(frame));
            return;
        }
        DropStaging(slot);
    }
    // The frame staged first stays, so its bytes are not counted a second time.
    if (slot.staging.count(key) != 0) {
        ReleasePixels(std::move(frame));
        return;
    }
    // A real frame already held at this scale counts as covered in StagingReady, so a second copy
    // would only cost memory.
    if (const auto held = frames_.find(key);
        held != frames_.end() && IsReal(held->second) && SameScale(held->second->scale, scale)) {
        ReleasePixels(std::move(frame));
        return;
    }
    const uint64_t bytes = BytesOf(frame);
    const int32_t penalty = PenaltyOfLocked(key);
    // Room is made from frames_ until the frame fits, frames_ is empty or EvictOne finds nothing
    // to give up. The last two can leave too little room, hence the second test after the loop.
    while (EffectiveLimitLocked() < bytes + used_bytes_ && !frames_.empty()) {
        if (!EvictOne(penalty, true)) break;
    }
    if (bytes + used_bytes_ > EffectiveLimitLocked()) {
        // The reservation reads the frame, so it is recorded before the pixels are released.
        RecordReservation(key, *frame);
        ReleasePixels(std::move(frame));
        return;
    }
    slot.staging_scale = scale;
    slot.staging.insert_or_assign(key, std::move(frame));
    used_bytes_ += bytes;
    // This can promote at once, which empties the table just filled; nothing after it may rely on
    // the staged entry.
    PromoteStagingIfReady(slot_id);
}

int32_t RAMCache::StagingFrameState(const ScreenClip& slot, int32_t frame) const {
    const FrameID key = KeyOf(slot.path, frame, slot.layer);
    const bool staged = slot.staging.count(key) != 0;
    const auto held = frames_.find(key);
    const bool held_real = held != frames_.end() && IsReal(held->second);
    // Staged is tested first: with an older real frame still held the switch would replace it,
    // without one the new scale is all there is to show.
    if (staged) return held_real ? kAtStagingScale : kOnlyStaged;
    if (!held_real) return kNotHeld;
    if (SameScale(held->second->scale, slot.staging_scale)) return kAtStagingScale;
    if (SameScale(held->second->scale, slot.current_scale)) return kAtCurrentScaleOnly;
    return kNotHeld;
}

bool RAMCache::StagingReady(bool playing, bool reverse, int32_t frame, int32_t frame_count,
                            const ScreenClip& slot) const {
    // Without a frame count there is nothing to wrap around, so only the given frame is judged.
    if (frame_count < 1) return StagingFrameState(slot, frame) != kAtCurrentScaleOnly;
    const int64_t n = frame_count;
    // The frame to show exists only at the new scale: switching now loses nothing.
    if (StagingFrameState(slot, WrapIndex(frame, n)) == kOnlyStaged) return true;
    // The count is capped at the clip's length so that a short clip is not walked round twice.
    const int64_t look = playing ? std::min<int64_t>(n, kStagingLookAhead) : 1;
    for (int64_t i = 0; i < look; ++i) {
        // The range wraps at the clip's ends whether or not looping is on. With 100 frames and the
        // playhead at 95, playing forward checks 95 to 99 and then 0 to 6. The 64-bit sum cannot
        // overflow near the ends of int32_t.
        const int32_t f = WrapIndex(reverse ? int64_t{frame} - i : int64_t{frame} + i, n);
        const FrameID key = KeyOf(slot.path, f, slot.layer);
        if (slot.staging.count(key) != 0) continue;
        const auto held = frames_.find(key);
        // A frame that is missing now would be missing after the switch as well, so it does not
        // hold the switch back.
        if (held == frames_.end() || !IsReal(held->second)) continue;
        // Switching now would replace a frame we can show with a gap.
        if (!SameScale(held->second->scale, slot.staging_scale) && SameScale(held->second->scale, slot.current_scale)) {
            return false;
        }
    }
    return true;
}

void RAMCache::PromoteStagingIfReady(ScreenSlot slot_id) {
    const ScreenClip& slot = Slot(slot_id);
    if (slot.staging.empty()) return;
    if (StagingReady(playing_, reverse_, slot.frame, slot.frame_count, slot)) PromoteStaging(slot_id, true);
}

// With `adopt` the staging scale becomes the slot's current scale; without it the frames just move
// to frames_ and the slot's scale is left to the caller. The caller holds mutex_.
void RAMCache::PromoteStaging(ScreenSlot slot_id, bool adopt) {
    ScreenClip& slot = Slot(slot_id);
    if (!slot.staging.empty()) ++removal_count_;
    for (auto& [key, frame] : slot.staging) {
        if (const auto held = frames_.find(key); held != frames_.end()) {
            FrameDataPtr old = std::move(held->second);
            // The replaced frame's bytes leave the total here; without this the key would stay
            // counted twice, since its staged bytes are already in.
            SubtractUsed(BytesOf(old));
            frames_.erase(held);
            ReleasePixels(std::move(old));
        }
        // The staged bytes were counted when the frame was staged.
        frames_.insert_or_assign(key, std::move(frame));
        ++change_count_;
    }
    // The loop has moved the frames out, so only keys with emptied pointers are cleared here.
    slot.staging.clear();
    if (adopt && slot.staging_scale > 0.0f) {
        if (slot.current_scale != slot.staging_scale) {
            slot.current_scale = slot.staging_scale;
            ++scale_change_count_;
        }
        // Each adopted promotion counts as a switch, even when the scale turns out equal to the
        // current one.
        ++slot.switch_count;
    }
    slot.staging_scale = 0.0f;
}
