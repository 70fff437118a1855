#include "app/loop/decode_intake.h"

#include "app/loop/clip_facts.h"
#include "app/loop/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "media/decode/frame_ready_queue.h"
#include "media/decode/frame_requests.h"

namespace {

// Track B's image-sequence frames are keyed under "seq_b_" and the first
// file (normalised, so lower case); nothing else marks a frame as B's.
bool IsTrackBFrame(const FrameData& frame) { return frame.id.path.rfind("seq_b_", 0) == 0; }

}  // namespace

DecodeIntakeResult TakeDecodedFrames(MainLoopState& state, const ClipFacts& facts, FrameReadyQueue& queue,
                                     RAMCache& cache, FrameRequestQueues& requests, const DecodeIntakeHooks& hooks,
                                     int32_t budget) {
    DecodeIntakeResult result;
    FrameDataPtr frame;
    while (result.taken < budget && queue.TryPop(frame)) {
        ++result.taken;
        if (!frame) continue;
        const FrameID key = frame->id;
        const bool of_a = !facts.key_path_a.empty() && key.path == facts.key_path_a;
        const bool of_b = !facts.key_path_b.empty() && key.path == facts.key_path_b;
        if (IsTrackBFrame(*frame) && !of_a && !of_b) {
            // Decoded for a B clip that was replaced meanwhile: it would only
            // take room from the clips on screen.
            requests.Forget(key);
            ++result.dropped;
            continue;
        }
        cache.Put(key, frame);
        ++result.stored;
        if (hooks.stamp_arrival) hooks.stamp_arrival(key, std::chrono::steady_clock::now());
        if (of_a) {
            state.awaiting_first_picture = false;
            if (hooks.log_switch_shown) hooks.log_switch_shown(kFreshDecodeReason);
            if (hooks.offer_to_vram_ring) hooks.offer_to_vram_ring(frame, facts.key_path_a);
        }
        requests.Forget(key);
    }
    return result;
}
