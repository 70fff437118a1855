#include "review/annotations/frame_drawings.h"

#include <utility>

void PushFrameHistory(FrameAnnotations& frame) {
    frame.undo.push_back(frame.strokes);
    frame.redo.clear();
}

bool UndoFrameDrawings(FrameAnnotations& frame) {
    if (frame.undo.empty()) return false;
    frame.redo.push_back(std::move(frame.strokes));
    frame.strokes = std::move(frame.undo.back());
    frame.undo.pop_back();
    return true;
}

bool RedoFrameDrawings(FrameAnnotations& frame) {
    if (frame.redo.empty()) return false;
    frame.undo.push_back(std::move(frame.strokes));
    frame.strokes = std::move(frame.redo.back());
    frame.redo.pop_back();
    return true;
}

bool ClearFrameStrokes(FrameAnnotations& frame) {
    if (frame.strokes.empty()) return false;
    PushFrameHistory(frame);
    frame.strokes.clear();
    return true;
}

DrawingCommitHooks& DrawingCommits() {
    static DrawingCommitHooks hooks;
    return hooks;
}

void CommitFrameDrawings(int32_t track, int32_t frame, bool final) {
    const DrawingCommitHooks& hooks = DrawingCommits();
    if (hooks.mark_changed) hooks.mark_changed(track, final);
    if (hooks.send) hooks.send(track, frame, final);
}

int32_t& PaintTrack() {
    static int32_t track = 0;
    return track;
}
