/*
 * Switches drawing on and off with one button, keeping the tool to return to and the drawing tool
 * to reuse in a single static memory that NextOneLineDrawingTool updates at each press.
 */
#include "app/timeline/one_line_drawing_toggle.h"

#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/drawing/session_paint_rule.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_bar.h"

namespace {

bool IsDrawingTool(int32_t tool) { return tool >= 0 && tool <= 3; }

OneLineDrawingMemory& ButtonMemory() {
    static OneLineDrawingMemory memory;  // main thread only
    DOVRANE_MAIN_THREAD_STATIC(memory);
    return memory;
}

}  // namespace

int32_t NextOneLineDrawingTool(OneLineDrawingMemory& memory, int32_t tool, bool drawing_on, bool may_draw) {
    if (!may_draw) {
        memory = OneLineDrawingMemory{};
        return -1;
    }
    if (drawing_on) {
        if (IsDrawingTool(tool)) memory.drawing_tool = tool;
        // With tool 4 active, the first press keeps 4 and gives the brush, 0. Pressing again while
        // on the arrow, 2, gives 4 back, and a third press then starts with 2.
        const int32_t back = memory.remembered ? memory.tool_before : -1;
        memory.remembered = false;
        memory.tool_before = -1;
        return back;
    }
    memory.tool_before = tool;
    memory.remembered = true;
    return IsDrawingTool(memory.drawing_tool) ? memory.drawing_tool : 0;
}

void ToggleOneLineDrawing(const PaintToolParts& parts) {
    // Read before the two writes below, because the answer depends on both the paint tool and the
    // selection mode that they change.
    const bool on = PaintBarShown(parts.state.paint_tool, parts.keys.selection_mode);
    parts.state.paint_tool =
        NextOneLineDrawingTool(ButtonMemory(), parts.state.paint_tool, on, LocalSeatMayPaint(parts.session));
    parts.keys.selection_mode = false;
    RequestMainLoopWake(WakeReason::Input);
}
