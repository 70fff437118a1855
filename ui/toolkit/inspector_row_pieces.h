#pragma once
// The small pieces the grading inspector repeats on its rows: the reset
// arrow before a slider, the mouse-wheel step of the hovered slider and the
// test whether a labelled checkbox still fits on the line. Main thread,
// inside the inspector's window.
#include <cstdint>
#include <string>

#include <imgui.h>

// The reset buttons' circular arrow, `size` pixels across, around `centre`.
void DrawResetArrowIcon(ImDrawList* list, ImVec2 centre, float size, uint32_t colour, float thickness);

// True when the wheel over the last item, hovered on its frame, sets it: only
// while it is being edited or with Ctrl, Shift or Alt held, so that a bare
// wheel scrolls the panel past untouched fields; the window then does not
// scroll under the item.
bool WheelSetsHoveredItem();
// The wheel over the last item steps `value` by `step` a notch, held within
// [minimum, maximum], when WheelSetsHoveredItem.
void WheelAdjustHovered(float* value, float step, float minimum, float maximum);

// True when a checkbox with `label` still fits before screen x `right_limit`
// after the last item on the same line.
bool FitsOnLineWithCheckbox(float right_limit, const char* label);
