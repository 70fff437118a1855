#include "app/preload/decode_intake.h"

#include <cstdlib>

#include "app/playback/clip_facts.h"
#include "app/shared/main_loop_state.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/decode/frame_ready_queue.h"
#include "media/gpu/frame_texture_bytes.h"
#include "media/decode/frame_requests.h"
#include "playback/track_b_queries.h"

namespace {

// Track B's image-sequence frames are keyed under "seq_b_" and the first
// file; nothing else marks a frame as B's.
bool IsTrackBFrame(const FrameData& frame) { return frame.id.path.rfind("seq_b_", 0) == 0; }

}  // namespace

bool IsStaleTrackBDecode(bool decoded_for_b, const std::string& frame_path, const std::string& key_b,
                         const std::string& key_a) {
    if (!decoded_for_b) return false;
    if (frame_path == key_b) return false;
    return frame_path != key_a;
}

bool UploadFreshDecodeToVramRing(DecodeIntakeBudget& budget, const FrameDataPtr& frame, const std::string& clip_key,
                                 int32_t frame_on_screen, int32_t frame_count, bool playing,
                                 const VramRingHooks& ring) {
    if (!frame || !ring.fill) return false;
    const uint64_t bytes = ring.texture_bytes ? ring.texture_bytes(*frame) : FrameTextureBytes(*frame);
    if (bytes == 0) return false;
    const uint64_t cap = playing ? kVramUploadCapPlaying : kVramUploadCapPaused;
    if (budget.vram_bytes >= cap) return false;
    const uint64_t capacity = (ring.ring_budget ? ring.ring_budget() : VramRingBudget()) / bytes;
    if (capacity == 0) return false;
    const int32_t distance = RingDistance(frame->id.frame, frame_on_screen, frame_count);
    if (uint64_t(distance) > capacity / 2) return false;
    budget.vram_bytes += bytes;
    ring.fill(frame, clip_key, frame_on_screen);
    return true;
}

double SteadySeconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

DecodeIntakeResult TakeDecodedFrames(MainLoopState& state, const ClipFacts& facts, FrameReadyQueue& queue,
                                     RAMCache& cache, FrameRequestQueues& requests, const DecodeIntakeHooks& hooks,
                                     int32_t budget) {
    DecodeIntakeResult result;
    DecodeIntakeBudget spent;
    FrameDataPtr frame;
    while (result.taken < budget && queue.TryPop(frame)) {
        ++result.taken;
        spent.frames = result.taken;
        if (!frame) continue;
        RecordFrameClaimLatency(*frame);
        const FrameID key = frame->id;
        if (IsStaleTrackBDecode(IsTrackBFrame(*frame), key.path, facts.key_path_b, facts.key_path_a) &&
            !(hooks.keeps_track_b_preload && hooks.keeps_track_b_preload(key.path))) {
            // Decoded for a B clip that was replaced meanwhile: it would only
            // take room from the clips on screen.
            requests.Forget(key);
            ++result.dropped;
            continue;
        }
        cache.Put(key, frame);
        ++result.stored;
        if (hooks.stamp_arrival) hooks.stamp_arrival(key, std::chrono::steady_clock::now());
        if (!facts.key_path_b.empty() && key.path == facts.key_path_b) ReadyFramesOfB().Note(key.frame);
        if (!facts.key_path_a.empty() && key.path == facts.key_path_a) {
            state.awaiting_first_picture = false;
            if (hooks.log_switch_shown) hooks.log_switch_shown(kFreshDecodeReason);
            if (UploadFreshDecodeToVramRing(spent, frame, facts.key_path_a, state.current_frame, facts.frame_count_a,
                                            state.playing, hooks.vram_ring)) {
                ++result.uploaded;
            }
        }
        requests.Forget(key);
    }
    result.uploaded_bytes = spent.vram_bytes;
    return result;
}
