#pragma once
// The "status" command of the running player: gathers the figures of the
// live player on the main thread and answers with the snapshot.
#include <functional>

struct CommandTable;
struct PlayerLoop;

// `full_screen` tells whether the main window fills its monitor.
void RegisterStatusCommand(CommandTable& table, PlayerLoop& loop, std::function<bool()> full_screen);
