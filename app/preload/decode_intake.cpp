#include "app/preload/decode_intake.h"

#include <cstdlib>

#include "app/clip_switch/active_layer.h"
#include "app/shared_state/clip_facts.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preload/steps_preload_state.h"
#include "foundation/debug_log.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/gpu/frame_texture_bytes.h"
#include "playback/track_b/track_b_queries.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "playlist/playlist_manager.h"

namespace {

// Track B's image-sequence frames are keyed under "seq_b_" and the first
// file; nothing else marks a frame as B's.
bool IsTrackBFrame(const FrameData& frame) { return frame.id.path.rfind("seq_b_", 0) == 0; }

// A picture of A's key path arrived: after a layer change it is the new
// layer's, so the switch is timed from that change.
void LogFreshPictureOfTrackA(MediaSwitchState& media) {
    TimeSwitchFromLayerChange(media);
    LogViewportShown(media, SecondsSinceStart(), kFreshDecodeReason);
}

}  // namespace

bool IsStaleTrackBDecode(bool decoded_for_b, const std::string& frame_path, const std::string& key_b,
                         const std::string& key_a) {
    if (!decoded_for_b) return false;
    if (frame_path == key_b) return false;
    return frame_path != key_a;
}

bool IsDecodeOfNoClip(const std::string& frame_path, const std::string& key_a, const std::string& key_b,
                      bool rows_left) {
    return !rows_left && frame_path != key_a && frame_path != key_b;
}

bool TakeFreshDecodeForVramRing(DecodeIntakeBudget& budget, const FrameDataPtr& frame, int32_t frame_on_screen,
                                int32_t frame_count, bool playing) {
    if (!frame) return false;
    const uint64_t bytes = FrameTextureBytes(*frame);
    if (bytes == 0) return false;
    const uint64_t cap = playing ? kVramUploadCapPlaying : kVramUploadCapPaused;
    if (budget.vram_bytes >= cap) return false;
    const uint64_t capacity = VramRingBudget() / bytes;
    if (capacity == 0) return false;
    const int32_t distance = RingDistance(frame->id.frame, frame_on_screen, frame_count);
    if (uint64_t(distance) > capacity / 2) return false;
    budget.vram_bytes += bytes;
    return true;
}

double SteadySeconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

DecodeIntakeResult TakeDecodedFrames(MainLoopState& state, MediaSwitchState& media, const ClipFacts& facts,
                                     FrameReadyQueue& queue, RAMCache& cache, FrameRequestQueues& requests,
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
        // B's neighbour versions are asked on track A's in-flight set: kept for B's version keys.
        const bool stale_b = IsStaleTrackBDecode(IsTrackBFrame(*frame), key.path, facts.key_path_b, facts.key_path_a) &&
                             !requests.IsInFlight(key, false);
        const bool stale =
            stale_b || IsDecodeOfNoClip(key.path, facts.key_path_a, facts.key_path_b, !Playlist().empty());
        if (stale && !IsStepsPreloadKey(key.path)) {
            // Decoded for a B clip that was replaced meanwhile, or for a row
            // that was cleared: it would only take room from the clips on screen.
            requests.Forget(key);
            ++result.dropped;
            continue;
        }
        cache.Put(key, frame);
        ++result.stored;
        if (!facts.key_path_b.empty() && key.path == facts.key_path_b) ReadyFramesOfB().Note(key.frame);
        if (!facts.key_path_a.empty() && key.path == facts.key_path_a) {
            state.awaiting_first_picture = false;
            LogFreshPictureOfTrackA(media);
            if (TakeFreshDecodeForVramRing(spent, frame, state.current_frame, facts.frame_count_a, state.playing)) {
                ++result.uploaded;
                result.for_vram_ring.push_back(frame);
            }
        }
        requests.Forget(key);
    }
    return result;
}
