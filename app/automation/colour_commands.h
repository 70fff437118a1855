#pragma once
#include <cstdint>
// The automation commands of the colour pipeline: track A's input colour
// space, the OpenColorIO display, view and look, and a row's ASC CDL.
struct CommandTable;

void RegisterColourCommands(CommandTable& table);

// The input colour space of the row on screen: back to what its file says
// (the settings saved at once), or a built-in space chosen by hand and kept
// as the row's own.
void SetRowOnScreenSpaceAutomatic(int32_t current_frame);
void SetRowOnScreenBuiltinSpace(int32_t builtin);
// The OpenColorIO configuration's colour space at `position` of its list,
// chosen by hand for the row on screen (saved at once); false without a
// configuration or outside its list.
bool SetRowOnScreenConfigSpace(int32_t position, int32_t current_frame);
// The same for track B, kept beside B's clip as chosen by hand (B has no
// row); false also when track B shows nothing.
bool SetTrackBConfigSpace(int32_t position);
