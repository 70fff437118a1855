#pragma once
// "set-curve" and "set-hue-range": a script replaces or resets one curve, or
// sets or resets a hue range, of track A's or B's live grade.
#include <cstdint>
#include <vector>

#include "app/commands/command_entry.h"

// The checked "track" of the grade commands: 0 (A) or 1 (B); a null one is A.
int32_t GradeTrackOf(const CommandArgs& args);

std::vector<CommandEntry> GradeEditCommands();
