#pragma once
// The automation commands through which a pipeline tool fills the version
// matrix ("build-matrix") and reads it back ("get-matrix").
#include "app/automation/command_dispatch.h"

struct MatrixPlaylistHooks;
struct PlayerServices;
struct CommandHooks;

// Adds "get-matrix" and "build-matrix"; both work on the process's version matrix.
void RegisterVersionMatrixCommands(CommandTable& table);

// The merge's way to the playlist: the rows of services.playlist, and new
// rows through hooks.add_media_to_playlist (none added while it is unset).
MatrixPlaylistHooks MatrixPlaylistHooksFor(PlayerServices& services, CommandHooks& hooks);
