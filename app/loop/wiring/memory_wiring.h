#pragma once
// The memory feature joined to the loop: the RAM cache's upkeep and the GPU
// decode paths' hooks, set once at start-up, and the ring's view of the
// loop's records, filled for each call.
#include "app/memory/vram_ring_wiring.h"

struct PlayerLoop;

VramRingInputs VramRingInputsOf(PlayerLoop& loop);

// Connects the RAM cache's upkeep to the ring. Once, at start-up (the
// viewer finds the ring's textures itself, through GlFrameTextures).
void ConnectVramRing(PlayerLoop& loop);

// The GPU decode paths' hooks: the window's GL lookup and clock, the frames
// to forget, the films on screen.
void ConnectGpuUpkeep(PlayerLoop& loop);
