#pragma once
// The skipped-frame tally fed at the end of every tick, just before the
// swap, from the playback clock and the picture on screen. Main thread.
#include <cstdint>

struct ClipFacts;
struct FramePacingState;
struct MainLoopState;
struct PlaybackClockStepState;

// Also judges the turn for the playback health record (ThePlaybackHealth).
void UpdateSkipTallyAtFrameEnd(const MainLoopState& state, const ClipFacts& facts, const PlaybackClockStepState& clock,
                               const FramePacingState& pacing);
void UpdatePlaybackHealthAtFrameEnd(const MainLoopState& state, const ClipFacts& facts,
                                    const PlaybackClockStepState& clock, const FramePacingState& pacing);
// Frames skipped so far, with the skip of a picture not yet settled.
int64_t SkippedFramesTotal();
