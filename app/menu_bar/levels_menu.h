#pragma once

#include <string>

struct GradingParams;
struct MainLoopState;

// The compact picker row: the black, grey and white picker checkboxes, then
// "Auto Levels", each with the text that says what it does or why it cannot.
void DrawLevelPickers(const MainLoopState& state);
// The hover text of picker `kind` (0 black, 1 grey, 2 white) or, with -1, of
// "Auto Levels": the refusal when there is one, else what a click does.
std::string LevelPickerHint(int kind, const std::string& refusal);
// Color > Levels: the five levels fields, "Reset Levels", then the picker row.
// True when a field changed the grade.
bool DrawLevelsMenu(GradingParams& grade, const MainLoopState& state);
