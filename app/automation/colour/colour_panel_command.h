#pragma once
// "color-panel": scripts choose the grading target, cut the grade with
// Before / After, arm a picker and run auto levels; every answer that
// succeeds carries the colour panel's state report. "set-stage" switches one
// stage of a track's grade on or off; "set-curve" and "set-hue-range" are
// registered with them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

struct CommandTable;

// What a "color-panel" request asks, read whole before anything changes.
struct ColorPanelRequest {
    bool valid = false;
    std::string refusal;            // the first problem, in the members' order
    std::optional<int32_t> target;  // 0 A, 1 B, 2 A+B
    std::optional<bool> before_after;
    std::optional<int32_t> picker;  // a picker code; none disarms it
    bool levels_auto = false;
    std::optional<std::string> preset_save, preset_apply;
    std::optional<bool> curves_window, hue_ranges_window;
};

// Reads the panel's members as its entry checked them, judging the values
// their kinds let through (a target, a picker, a preset's name): a valid
// request, or the refusal and nothing else.
ColorPanelRequest ParseColorPanelRequest(const CommandArgs& args);

// "color-panel" (the Color panel needs its window to answer).
std::vector<CommandEntry> ColourPanelCommands();

// "set-stage": one stage of a track's grade on or off.
std::vector<CommandEntry> StageCommands();
