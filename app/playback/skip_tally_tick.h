#pragma once
// The skipped-frame tally fed at the end of every tick, just before the
// swap, from the playback clock and the picture on screen. Main thread.
#include <cstdint>

struct PlayerLoop;

// Also judges the turn for the playback health record (ThePlaybackHealth).
void UpdateSkipTallyAtFrameEnd(const PlayerLoop& loop);
void UpdatePlaybackHealthAtFrameEnd(const PlayerLoop& loop);
// Frames skipped so far, with the skip of a picture not yet settled.
int64_t SkippedFramesTotal();
