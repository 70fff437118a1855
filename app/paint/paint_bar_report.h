#pragma once
// The paint bar's geometry in the "paint_bar" status member: whether it was
// drawn lately, its rectangle, each control with its group, the colour dots,
// the history buttons' states and the open popovers, so scripts can click it.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/kept_json_text.h"

// The geometry members of the report at interface frame `now`, as members of
// "paint_bar" kept as text while the bar's and the Essential row's last
// drawings, their freshness, the theme's skin and the bar's place stand. The
// views outlive the answer they are written into.
std::vector<JsonMemberText> PaintBarGeometryTexts(int64_t now);

// The paint-over report's drawn members at interface frame `now`: the
// paint bar's tool box ("tool_box": drawn, rect, list_open, tooltip) and its
// tool buttons by name ("items"), as drawn in the last three frames; the
// interface's visible root windows back to front (ordinary ones, then
// tooltips), each with its kind and rectangle ("display_order"), and the
// floating paint bar's place among them ("bar"): it must lie in front of the
// picture with no ordinary window between them. Kept as text, members of
// "paint_over", while the windows shown and the bar's last drawing and its
// freshness stand; the views outlive the answer they are written into.
std::vector<JsonMemberText> PaintOverDrawnTexts(int64_t now);

// Window kinds for the order rule: 0 ordinary, 1 the picture, 2 the paint bar.
// True when the list holds no bar, or its last bar comes after the last
// picture window with no ordinary window between them.
bool PaintBarOrderHolds(const std::vector<int32_t>& kinds);
