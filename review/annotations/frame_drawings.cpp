/*
 * Edits a frame's strokes by whole-list snapshots that travel between the strokes, the undo list
 * and the redo list, the newest entry at the back of both histories. The editing functions touch
 * only the frame they are given; CommitFrameDrawings, which none of them calls, passes a change on
 * through the hooks. Those hooks and the paint track are function statics meant for the main
 * thread.
 */
#include "platform/main_thread.h"
#include "review/annotations/frame_drawings.h"

#include <cstddef>
#include <utility>

void KeepUndoSteps(FrameAnnotations& frame) {
    if (frame.undo.size() <= kMostUndoSteps) return;
    // Entries leave from the front, the oldest end: 203 entries lose the first 3. Without the
    // return above, a shorter list would put this end point before begin().
    frame.undo.erase(frame.undo.begin(), frame.undo.end() - static_cast<std::ptrdiff_t>(kMostUndoSteps));
}

void PushFrameHistory(FrameAnnotations& frame) {
    frame.undo.push_back(frame.strokes);
    frame.redo.clear();
    KeepUndoSteps(frame);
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
    KeepUndoSteps(frame);
    return true;
}

bool ClearFrameStrokes(FrameAnnotations& frame) {
    if (frame.strokes.empty()) return false;
    PushFrameHistory(frame);
    frame.strokes.clear();
    return true;
}

int32_t ResolveProposedStrokes(FrameAnnotations& frame, bool keep) {
    std::vector<Stroke> before = frame.strokes;
    int32_t changed = 0;
    if (keep) {
        for (Stroke& stroke : frame.strokes)
            if (stroke.proposed) stroke.proposed = false, ++changed;
    } else {
        // Walking backwards keeps the indexes still to be visited valid after an erase.
        for (std::size_t i = frame.strokes.size(); i-- > 0;)
            if (frame.strokes[i].proposed) {
                frame.strokes.erase(frame.strokes.begin() + static_cast<std::ptrdiff_t>(i));
                ++changed;
            }
    }
    if (changed == 0) return 0;
    // PushFrameHistory would store the already changed list here, so the copy taken at the top
    // goes in instead.
    frame.undo.push_back(std::move(before));
    frame.redo.clear();
    KeepUndoSteps(frame);
    return changed;
}

// Leaves undo and redo as they are, so the removal is not a step of its own.
bool RemoveProposedCopy(FrameAnnotations& frame, const Stroke& stroke) {
    for (std::size_t i = frame.strokes.size(); i-- > 0;) {
        if (frame.strokes[i].proposed && frame.strokes[i] == stroke) {
            frame.strokes.erase(frame.strokes.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

DrawingCommitHooks& DrawingCommits() {
    static DrawingCommitHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

void CommitFrameDrawings(int32_t track, int32_t frame, bool final) {
    const DrawingCommitHooks& hooks = DrawingCommits();
    if (hooks.mark_changed) hooks.mark_changed(track, final);
    if (hooks.send) hooks.send(track, frame, final);
}

int32_t& PaintTrack() {
    static int32_t track = 0;
    DOVRANE_MAIN_THREAD_STATIC(track);
    return track;
}
