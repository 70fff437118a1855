#pragma once
// The automation commands of the session's tools: the chat, the laser
// pointer and its report, and the picture stream to web guests.
struct CommandTable;
struct PlayerLoop;

void RegisterSessionToolCommands(CommandTable& table, PlayerLoop& loop);
