#pragma once
// The intake of decoded frames: each tick the main loop takes what the decode
// workers and film threads produced from the frame-ready queue and puts it
// into the RAM cache, at most 64 frames so a burst cannot stall the interface.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "model/frame_data.h"
#include "model/frame_id.h"

class FrameReadyQueue;
class FrameRequestQueues;
class RAMCache;
struct ClipFacts;
struct MainLoopState;

inline constexpr int32_t kDecodedFramesPerTick = 64;

// The reason handed to the switch log when the active clip's first picture arrives.
inline constexpr const char* kFreshDecodeReason = "fresh decode of the active clip";

struct DecodeIntakeHooks {
    // Stamps a stored frame's arrival (steady clock); optional.
    std::function<void(const FrameID& key, std::chrono::steady_clock::time_point arrival)> stamp_arrival;
    // Logs that a picture of the switched clip is at hand; optional.
    std::function<void(const char* reason)> log_switch_shown;
    // Offers a frame of A's clip to the video-memory ring; optional.
    std::function<void(const FrameDataPtr& frame, const std::string& key_path_a)> offer_to_vram_ring;
};

struct DecodeIntakeResult {
    int32_t taken = 0;    // frames taken off the queue (empty ones too)
    int32_t stored = 0;   // frames put into the RAM cache
    int32_t dropped = 0;  // frames of a clip that left track B
};

// Takes up to `budget` frames from `queue`: frames of a track B clip no
// longer on screen are dropped, the rest go into `cache`; each delivered key
// leaves its track's in-flight set in `requests`. A frame of A's clip ends
// the wait for the first picture. Runs after the RAM-cache hints, before the
// tick clock.
DecodeIntakeResult TakeDecodedFrames(MainLoopState& state, const ClipFacts& facts, FrameReadyQueue& queue,
                                     RAMCache& cache, FrameRequestQueues& requests, const DecodeIntakeHooks& hooks,
                                     int32_t budget = kDecodedFramesPerTick);
