#pragma once
// Track A's grade around the interface: the view segment's grade taken before
// it, and with "Tracks A+B" A's edits of the tick (keys or panels) mirrored to B.

struct ClipFacts;
struct GradeMirror;
struct MainLoopState;
struct SessionState;
struct ShownPictureSpaceState;
struct ViewSegmentList;

// The clip on screen takes the colour space its pictures declare once it has
// settled on track A (the same moment its look starts being written back).
void GuessSettledClipSpace(const MainLoopState& state, const ClipFacts& facts, ShownPictureSpaceState& shown_space);

// Before the interface: the grade of the view segment under the playhead, then track
// A's grade noted so the frame end can mirror what the interface changes.
// While the session's pilot look is shown the segment's grade is not loaded.
void TakeLookOfSegment(MainLoopState& state, const ClipFacts& facts, ViewSegmentList& view_segments,
                       GradeMirror& mirror, bool pilot_look_shown);

// Frame end, before the write-back: A's edits of this tick reach B when both are graded.
void MirrorGradeEditToTrackB(const MainLoopState& state, const ClipFacts& clip, const SessionState& session,
                             GradeMirror& mirror);
