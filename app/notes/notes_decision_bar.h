#pragma once
// The Review Notes tab's decision bar: the three decision buttons with the
// decided share and the strip of counts below them. A click sets the
// decision on the picked shots, or on the shot on screen. Main thread.
#include <nlohmann/json_fwd.hpp>

// Draws the bar at the cursor across the available width.
void DrawNotesDecisionBar(float scale);

// What was drawn last: the columns (Not Approved, Pending, Approved), the
// detail text and its words, the strip; null rectangles while not drawn.
nlohmann::json NotesDecisionBarJson();
