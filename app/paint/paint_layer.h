#pragma once
// The paint layer's entry point: the drawings joined to the running player.
// Each piece has a header of its own, which a caller that needs only that
// piece includes instead:
// - viewer_paint_canvas.h: the canvas inside the viewer window, the commit
//   hooks and the paint commands;
// - paint_tool_keys.h: the tool keys, Undo and Redo of the frame's drawings
//   and the "set-tool" command;
// - app/drawings/shown_drawings.h: the drawings of the row each track shows;
// - paint_pen_input.h: the pen as the paint tools see it;
// - paint_status_report.h: the paint members of the status answer.
// Their helpers: paint_clipboard.h (the drawings' clipboard),
// paint_tools_saving.h (the paint tools kept in the settings file) and
// new_drawing_stamp.h (what this seat's new drawings carry).
#include "app/paint/paint_pen_input.h"
#include "app/paint/paint_status_report.h"
#include "app/paint/paint_tool_keys.h"
#include "app/drawings/shown_drawings.h"
#include "app/paint/viewer_paint_canvas.h"
