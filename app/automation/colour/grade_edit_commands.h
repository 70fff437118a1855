#pragma once
// "set-curve" and "set-hue-range": a script replaces or resets one curve, or
// sets or resets a hue range, of track A's or B's live grade.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/automation/dispatch/command_entry.h"

// "track" of the grade commands: absent or null A (0); "A"/"a", "B"/"b", 0
// or 1; else -1.
int32_t GradeTrackOf(const nlohmann::json& body);

std::vector<CommandEntry> GradeEditCommands();
