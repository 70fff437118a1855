#pragma once
// The automation commands of the main window and the interface: its size on
// the monitor's work area, the interface scale and level, panel copies, the
// window report and the layout reset.
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

std::vector<CommandEntry> WindowCommands();

// The interface scales "set-ui-scale" takes, in percent and in order, as its
// refusals list them: "100, 125, 150 or 200".
std::string UiScaleStepsText();
