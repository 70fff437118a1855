#pragma once
// The automation commands of the compare's settings and of track B:
// "toggle-ab", "ab-flip", the label mode, the metadata track, "Align Start
// Frames", playlist playback, the version preload and track B's clip.
struct CommandTable;
struct PlayerLoop;

void RegisterCompareSettingsCommands(CommandTable& table, PlayerLoop& loop);
