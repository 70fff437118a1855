#pragma once
// The automation commands through which a pipeline tool fills the version
// matrix ("build-matrix") and reads it back ("get-matrix").
#include <vector>

#include "app/commands/command_dispatch.h"

struct MatrixPlaylistHooks;
struct PlayerServices;

// Adds "get-matrix" and "build-matrix"; both work on the process's version matrix.
std::vector<CommandEntry> VersionMatrixCommands();

// The merge's way to the playlist: the rows of services.playlist; new rows
// are added to the process's playlist, their probes run in the background.
MatrixPlaylistHooks MatrixPlaylistHooksFor(PlayerServices& services);
