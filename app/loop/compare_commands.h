#pragma once
// The automation commands of the A/B compare on the running player:
// "set-ab-mode", "set-ab-view" and "set-wipe".
struct CommandTable;

void RegisterCompareCommands(CommandTable& table);
