#pragma once
// The automation commands that open media and playlist files, edit the
// playlist and simulate a file drop.
#include "app/automation/dispatch/command_dispatch.h"

// Adds "open", "load", "load-playlist", "playlist-add", "playlist-play",
// "playlist-remove", "playlist-move", "playlist-clear" and "drop".
void RegisterLoadingCommands(CommandTable& table);
