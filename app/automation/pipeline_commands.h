#pragma once
// The automation commands of a pipeline script: media answers and version
// playback of the Version Board, saving the playlist, a row's review
// context, and the secure distribution's commands (checked, then refused:
// the distribution is not in this build).
struct CommandTable;
struct PlayerLoop;

void RegisterPipelineCommands(CommandTable& table, PlayerLoop& loop);
