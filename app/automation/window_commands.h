#pragma once
// The automation commands of the main window and the interface: its size on
// the monitor's work area, the interface scale and level, panel copies, the
// window report and the layout reset.
#include <functional>

struct CommandTable;
struct PlayerLoop;

// `full_screen` answers whether the player's full screen is on.
void RegisterWindowCommands(CommandTable& table, PlayerLoop& loop, std::function<bool()> full_screen);
