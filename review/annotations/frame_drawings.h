#pragma once
// A frame's drawings and the one rule every edit follows: the state before
// the change goes onto the frame's undo list, redo is emptied, the strokes
// change, and the change is committed (the row marked unsaved, and in a
// review session the frame is sent on).
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <cstddef>

#include "model/frame_annotations.h"

using DrawingsMap = std::unordered_map<int32_t, FrameAnnotations>;

// Each undo step is a whole copy of the frame's list: a frame keeps its
// newest 200, so a long session of presses cannot grow without end.
inline constexpr std::size_t kMostUndoSteps = 200;
void KeepUndoSteps(FrameAnnotations& frame);

// History steps 1 and 2: the current strokes become the newest undo entry and
// the redo list empties (and the oldest past 200 go).
void PushFrameHistory(FrameAnnotations& frame);
// Undo and redo of one frame; false when there was nothing to take back.
bool UndoFrameDrawings(FrameAnnotations& frame);
bool RedoFrameDrawings(FrameAnnotations& frame);
// Removes every stroke under the history rule; false (and no undo entry) when
// the frame had none.
bool ClearFrameStrokes(FrameAnnotations& frame);

// The host's answer to the proposed drawings of a frame: keep turns them into
// ordinary drawings, remove deletes them. One undo step when anything
// changed; returns how many drawings changed.
int32_t ResolveProposedStrokes(FrameAnnotations& frame, bool keep);
// Takes off the latest proposed drawing equal to `stroke` (a proposal the
// host refused); false when there is none.
bool RemoveProposedCopy(FrameAnnotations& frame, const Stroke& stroke);

// What a commit does beyond the frame: filled once by the main loop.
struct DrawingCommitHooks {
    // Marks the row shown on the track changed (or the playlist, for a track
    // that shows no row); a final change also asks for the autosave.
    std::function<void(int32_t track, bool final)> mark_changed;
    // Offers the frame's drawings to the other seats of a review session.
    std::function<void(int32_t track, int32_t frame, bool final)> send;
};
DrawingCommitHooks& DrawingCommits();

// The one end of every change of a frame's drawings.
void CommitFrameDrawings(int32_t track, int32_t frame, bool final);

// The track whose drawings the paint tools edit (0 A, 1 B), from the last press.
int32_t& PaintTrack();
