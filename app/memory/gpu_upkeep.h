#pragma once
// Where the GPU decode features meet the running player: their hooks (the
// window's GL lookup and clock, the frames to forget, the films on screen),
// the per-tick upkeep and the release of their GL objects in the close path.
struct PlayerLoop;

void ConnectGpuUpkeep(PlayerLoop& loop);

// Each tick head: the GPU decode paths' converter life, give-ups and idle
// release, and the decode engine's budget refresh.
void TickGpuUpkeep(PlayerLoop& loop);

// Releases every GPU object of the decode paths and the upload rings; the
// close path calls it while the context is still current.
void ReleaseGpuObjectsAtClose(PlayerLoop& loop);
