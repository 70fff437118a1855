#pragma once
// The automation commands of the main window and the interface: its size on
// the monitor's work area, the interface scale and level, panel copies, the
// window report and the layout reset.
#include <functional>
#include <string>

struct CommandTable;
struct PlayerLoop;

// `full_screen` answers whether the player's full screen is on.
void RegisterWindowCommands(CommandTable& table, PlayerLoop& loop, std::function<bool()> full_screen);

// The interface scales "set-ui-scale" takes, in percent and in order, as its
// refusals list them: "100, 125, 150 or 200".
std::string UiScaleStepsText();
