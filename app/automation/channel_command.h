#pragma once
// The automation command "set-channel": the channel view of one or both tracks.
struct CommandTable;

void RegisterChannelCommand(CommandTable& table);
