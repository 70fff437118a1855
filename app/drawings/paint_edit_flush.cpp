#include "app/drawings/paint_edit_flush.h"

#include "app/drawings/shown_drawings.h"
#include "app/shared_state/main_loop_state.h"
#include "review/annotations/paint_canvas.h"

namespace {

// Enough of the canvas to commit an edit while no viewer window is being
// drawn: the messages that ask for it arrive outside of it.
PaintCanvasContext CommitContextOf(const MainLoopState& state, const ShownDrawings& shown) {
    PaintCanvasContext context;
    context.frame = DrawingFrameOfTrack(state, shown.track());
    context.drawings = &shown.map();
    context.track = shown.track();
    context.tool = state.paint_tool;
    context.version = shown.version();
    return context;
}

}  // namespace

void FlushPaintEditUnderWay(const MainLoopState& state, int32_t track, int32_t frame, const std::string& reason) {
    if (!PaintGestureUnderWay()) return;
    const ShownDrawings shown;
    if (track >= 0 && (track != shown.track() || frame != PaintGestureFrame())) return;
    FlushPaintEdits(CommitContextOf(state, shown), reason);
}
