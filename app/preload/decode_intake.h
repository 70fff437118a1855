#pragma once
// The intake of decoded frames: each tick the main loop takes what the decode
// workers and film threads produced from the frame-ready queue and puts it
// into the RAM cache, at most 64 frames so a burst cannot stall the interface.
// Fresh frames of the clip on screen near the playhead also go to the GPU
// texture ring, within a per-tick byte cap.
#include <cstdint>
#include <string>
#include <vector>

#include "media/cache/vram_clip_ring.h"
#include "model/frame_data.h"
#include "model/frame_id.h"

class FrameReadyQueue;
class FrameRequestQueues;
class RAMCache;
struct ClipFacts;
struct MainLoopState;
struct MediaSwitchState;

inline constexpr int32_t kDecodedFramesPerTick = 64;

// Bytes a tick may hand to the texture ring: less while playing, when the
// tick has a frame to show on time.
inline constexpr uint64_t kVramUploadCapPlaying = 12'000'000;
inline constexpr uint64_t kVramUploadCapPaused = 48ull << 20;

// The reason handed to the switch log when the active clip's first picture arrives.
inline constexpr const char* kFreshDecodeReason = "fresh decode of the active clip";

// What one tick's intake has spent.
struct DecodeIntakeBudget {
    int32_t frames = 0;
    uint64_t vram_bytes = 0;  // handed to the texture ring this tick
};

// A decode made for track B whose clip is neither B's nor A's any more.
bool IsStaleTrackBDecode(bool decoded_for_b, const std::string& frame_path, const std::string& key_b,
                         const std::string& key_a);

// A decode that arrived after the playlist was emptied: no row is left to
// preload and the clip is on neither track, so nothing would ever show it.
bool IsDecodeOfNoClip(const std::string& frame_path, const std::string& key_a, const std::string& key_b,
                      bool rows_left);

// Whether a fresh decode of the clip on screen goes to the texture ring: the
// tick's byte cap allows it and the frame lies within half the ring's
// capacity (VramRingBudget over the frame's FrameTextureBytes) of the
// playhead. When it does, its bytes are counted against the cap.
bool TakeFreshDecodeForVramRing(DecodeIntakeBudget& budget, const FrameDataPtr& frame, int32_t frame_on_screen,
                                int32_t frame_count, bool playing);

// Seconds of a steady-clock reading in nanoseconds (the seek-latency stamp).
double SteadySeconds(int64_t nanoseconds);

struct DecodeIntakeResult {
    int32_t taken = 0;     // frames taken off the queue (empty ones too)
    int32_t stored = 0;    // frames put into the RAM cache
    int32_t dropped = 0;   // frames of a clip that left track B
    int32_t uploaded = 0;  // frames handed to the texture ring
    // Fresh frames of A's clip for the texture ring, in the order taken; the
    // tick fills the ring with them (its textures are the GPU's).
    std::vector<FrameDataPtr> for_vram_ring;
};

// Takes up to `budget` frames from `queue`: frames of a track B clip no
// longer on screen, and frames of no clip once the playlist is empty, are
// dropped (unless the Steps preload asked for them), the
// rest go into `cache`; each delivered key leaves its track's in-flight set
// in `requests`. A frame of A's clip ends the wait for the first picture,
// logs the switch's time to it in `media` and may join `for_vram_ring`.
// Runs after the RAM-cache hints, before the tick clock.
DecodeIntakeResult TakeDecodedFrames(MainLoopState& state, MediaSwitchState& media, const ClipFacts& facts,
                                     FrameReadyQueue& queue, RAMCache& cache, FrameRequestQueues& requests,
                                     int32_t budget = kDecodedFramesPerTick);
