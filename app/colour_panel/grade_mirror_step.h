#pragma once
// Track A's grade around the interface: the view segment's grade taken before
// it, and with "Tracks A+B" A's edits of the tick (keys or panels) mirrored to B.

struct PlayerLoop;

// The clip on screen takes the colour space its pictures declare once it has
// settled on track A (the same moment its look starts being written back).
void GuessSettledClipSpace(PlayerLoop& loop);

// Before the interface: the grade of the view segment under the playhead, then track
// A's grade noted so the frame end can mirror what the interface changes.
// While the session's pilot look is shown the segment's grade is not loaded.
void TakeLookOfSegment(PlayerLoop& loop, bool pilot_look_shown);

// Frame end, before the write-back: A's edits of this tick reach B when both are graded.
void MirrorGradeEditToTrackB(PlayerLoop& loop);
