#pragma once
// The "dictation" and "dictation-inject" automation commands.
struct CommandTable;

void RegisterDictationCommands(CommandTable& table);
