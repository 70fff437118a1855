#pragma once
// The Flash renderer in the running player: the playlist's and track B's
// hooks, the background queue and the hand-over of finished renders.
#include <cstdint>
#include <string>

struct MainLoopState;
class RAMCache;

void InstallFlashRendering();
// Once a tick: finished renders join the playlist or go on track B.
void TakeFinishedFlashRenders(MainLoopState& state, RAMCache& cache);
// Quit: running exporters are killed and the queue's threads end.
void StopFlashRendering();

// One render of `swf` with the configured exporter into the profile's
// cache; a failure is shown as a viewer notice.
bool SwfRenderHook(const std::string& swf, std::string& first_frame, int32_t& frames, double& fps, std::string& error);
