#pragma once
// The GPU decode paths in the running player: the processor's stand-in for
// a `.kvbx` picture the card did not decode, the per-tick upkeep and the
// release of their GL objects in the close path.
#include <cstdint>
#include <string>
#include <vector>

struct DisplayedFramesState;
struct VramRingInputs;

// The processor's decode of a `.kvbx` picture the card did not decode, as RGBA halves.
bool DecodeKvbxOnCpu(const std::string& path, uint32_t layer, float scale, bool loadAlpha, std::vector<uint8_t>& rgba,
                     int32_t& width, int32_t& height);

// Each tick head: the GPU decode paths' converter life, give-ups and idle
// release, and the decode engine's budget refresh. `fps` is the playback's
// rate; a path that gives up makes both tracks upload their pictures again.
void TickGpuUpkeep(float fps, DisplayedFramesState& shown);

// Releases every GPU object of the decode paths and the upload rings; the
// close path calls it while the context is still current.
void ReleaseGpuObjectsAtClose(const VramRingInputs& ring);
