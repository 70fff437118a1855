#pragma once
// The player's texture ring of the clip on screen: fresh decodes of track
// A's clip and, while stopped, frames from the RAM cache go into it, and the
// viewer shows a frame's ring texture instead of uploading the picture.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/cache/vram_clip_ring.h"

class RAMCache;
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;

// What the ring reads of the running player: A's clip, its length and the
// playhead, playback and the last wait, the RAM cache its top-ups come
// from, and the shown pictures, which let go of a ring texture it deletes.
struct VramRingInputs {
    const ClipFacts& facts;
    const MainLoopState& state;
    RAMCache* cache;
    DisplayedFramesState& shown;
};

// Fills the ring with the intake's fresh frames of A's clip, in their order.
void FillVramRing(const VramRingInputs& player, const std::vector<FrameDataPtr>& frames);

// Each tick after the intake: the ring follows A's clip; while playback is
// stopped, nothing is scrubbed and ticks are quick one frame is topped up
// from RAM. The RAM cache's upkeep, which keeps the ring's RAM gate, runs in
// the tick head. `timeline_held`: a press on the timeline is still held
// (a scrub), which also stops the top-up.
void KeepVramRing(const VramRingInputs& player, bool timeline_held);

// Frees ring textures until `bytes` more fit in the card's budget (the
// `.kvbx` decoder asks before its largest frame so far).
void MakeVramRingRoom(const VramRingInputs& player, uint64_t bytes);

// The ring's entry for `frame` when `path` is the clip whose ring is
// filled; texture 0 when it holds none.
VramTexture VramRingEntryOf(const std::string& path, int32_t frame);

// Deletes the textures the card decoded from ProRes packets, active and parked.
void DropProResFromVramRing(const VramRingInputs& player);

// Deletes every texture of the ring (the GL context is going away).
void ReleaseVramRing(const VramRingInputs& player);

// The RAM cache upkeep's half-second update of the ring's RAM gate: a RAM
// cache that cannot hold the clips on screen takes a few textures' worth
// back from the ring.
void UpdateVramRoomGate(const VramRingInputs& player, RAMCache& cache);

// "vram_ring_used_bytes", "vram_ring_frames", "vram_rings_parked",
// "vram_ring_budget_bytes", "vram_ring_failed_uploads" and the frames the
// viewer took from the ring.
nlohmann::json VramRingFiguresJson();
