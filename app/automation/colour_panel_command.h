#pragma once
// "color-panel": scripts choose the grading target, cut the grade with
// Before / After, arm a picker and run auto levels; every answer that
// succeeds carries the colour panel's state report. "set-stage" switches one
// stage of a track's grade on or off; "set-curve" and "set-hue-range" are
// registered with them.
struct CommandTable;

void RegisterColourPanelCommand(CommandTable& table);
