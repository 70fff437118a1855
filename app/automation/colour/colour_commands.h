#pragma once
// The automation commands of the colour pipeline: track A's input colour
// space, the OpenColorIO display, view and look, and a row's ASC CDL.
struct CommandTable;

void RegisterColourCommands(CommandTable& table);
