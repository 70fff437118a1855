#pragma once
// A control row as the settings windows stand them: the label at the left,
// wrapped in its column, and the control on the label's first line from the
// column to the right edge. Preferences and the Tracker window share it, so
// every label of both sits on one side.
#include <string>

// Draws `label` (its "##" part hidden) in the left column of the space left
// on the line, then places the cursor and the next item's width for the
// control, from the column to the right edge less `room` (kept for a button
// the caller puts beside it). Returns the id to give the control: "##" and
// the label, so the label shows once.
std::string BeginLabelledRow(const char* label, float room, float scale);
