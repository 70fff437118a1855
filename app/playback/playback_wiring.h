#pragma once
// Playback joined to the player: the media switch that puts a row's clip on
// track A, the clock's holds and the row switch's reach into the loop.

struct PlaybackLoopState;
struct PlayerLoop;

// Tick, right after the frame-change events and the pending drop: lands the
// clip probes and, when a row switch waits and its probe has landed, swaps
// the media on track A.
void RunMediaSwitchStep(PlayerLoop& loop);

void ConnectClock(PlayerLoop& loop);

// The row switch reaches the loop's areas directly; the session client,
// layers and the picture hold join as those services come (an empty hook
// answers "none").
void ConnectRowSwitch(PlayerLoop& loop);

PlaybackLoopState PlaybackLoopOf(const PlayerLoop& loop);
