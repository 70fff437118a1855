#pragma once
// How long each clip's frames wait from their request until the main loop
// takes them: one ring of the last 16 waits per clip, shared by every frame
// decoded for that clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/frame_data.h"

// Milliseconds on the steady clock.
int64_t SteadyClockMs();

// The ring of the clip whose request key is `key`, made on first use. It is
// kept by the clip's frames: once none is left, the clip's entry goes.
std::shared_ptr<ClipLatencyRing> ClipLatencyRingFor(const std::string& key);
namespace detail {
// How many clips have an entry, gone ones not yet swept included: the tests'
// view of a table private to its file, to show that gone clips leave it.
std::size_t ClipLatencyEntriesForTest();
}  // namespace detail

// Stores the frame's wait up to `now_ms`, in whole milliseconds clamped to
// 0..60,000, in the ring's next slot; nothing for a frame without a ring.
// Main thread.
void RecordFrameClaimLatency(const FrameData& frame, int64_t now_ms = SteadyClockMs());

// The ring's samples, oldest first (at most 16).
std::vector<uint32_t> ClipLatencySamples(const ClipLatencyRing& ring);

// The ring of the clip whose request key is `key`, or none while no frame of
// that clip has been asked for (nothing is made).
std::shared_ptr<ClipLatencyRing> FindClipLatencyRing(const std::string& key);

// How many frames ahead of the playhead a request must be made to arrive in
// time: the 90th percentile of the waits (the samples sorted, element
// floor((n + 1) x 0.9) - 1) at `fps` (24 when not above 0), rounded up, plus
// 2 for the frame in hand and the one being shown; 1 to 48. Without samples
// only the 2.
int32_t ClipLatencyLeadFrames(std::vector<uint32_t> samples, double fps);
