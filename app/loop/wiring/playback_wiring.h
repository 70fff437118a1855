#pragma once
// Playback joined to the player: the media switch that puts a row's clip on
// track A, the clock's step with its holds and the row switch's reach into the loop.

struct PlaybackLoopState;
struct PlayerLoop;

// Tick, right after the frame-change events and the pending drop: lands the
// clip probes and, when a row switch waits and its probe has landed, swaps
// the media on track A.
void RunMediaSwitchStep(PlayerLoop& loop);

struct ClockTickFacts;

// Tick, after the frame-step keys: the clock's gate, the holds of the start
// of play (the movie start's cache wait, the Steps grid's panes) and the
// stepping of the playhead, then the row the playlist moves on to.
void RunPlaybackClock(PlayerLoop& loop, const ClockTickFacts& facts);

// Tick, after the uploads: the playhead published to the sound and the film
// threads, and track B's movie kept filling while it is compared.
void PublishPlayhead(PlayerLoop& loop, const ClockTickFacts& facts);

PlaybackLoopState PlaybackLoopOf(const PlayerLoop& loop);
