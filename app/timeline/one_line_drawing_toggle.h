#pragma once
// The drawing button of the one-line timeline: it switches drawing on with
// the drawing tool used last time, and off back to the tool that was active
// before, so a reviewer who reached for the laser or the colour picker gets
// it back after a quick drawing.
#include <cstdint>

struct PaintToolParts;

// What the button remembers between presses. Paint tool numbers: 0 brush,
// 1 text, 2 arrow, 3 shape (the drawing tools), higher numbers the others,
// -1 none.
struct OneLineDrawingMemory {
    int32_t drawing_tool = -1;  // the drawing tool last used through the button
    int32_t tool_before = -1;   // the tool active when the button switched drawing on
    bool remembered = false;    // tool_before holds a tool to return to
};

// The tool after one press, from the tool active now and whether drawing is
// on: on selects the remembered drawing tool (the brush when none of the
// four was used) and keeps the active tool; off returns to the kept tool
// (none when nothing was kept). Where the seat may not draw, everything
// remembered is dropped and drawing stays off.
int32_t NextOneLineDrawingTool(OneLineDrawingMemory& memory, int32_t tool, bool drawing_on, bool may_draw);

// The button's action on the running player; wakes the main loop.
void ToggleOneLineDrawing(const PaintToolParts& parts);
