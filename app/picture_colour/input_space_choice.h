#pragma once
// The input colour space chosen for a track by hand, from the Colour panel,
// the menus, the Essential inspector or an automation command.
#include <cstdint>

// The input colour space of the row on screen: back to what its file says
// (guessed again at once and put on track A; the settings saved), or a
// built-in space chosen by hand and kept as the row's own.
void SetRowOnScreenSpaceAutomatic(int32_t current_frame);
void SetRowOnScreenBuiltinSpace(int32_t builtin);
// The OpenColorIO configuration's colour space at `position` of its list,
// chosen by hand for track 0 (kept in the row on screen) or 1 (kept beside
// B's clip: B has no row). Its built-in twin, when it has one, becomes the
// track's built-in input space; the choice is logged and, with `save`, the
// settings are written. False without a configuration, outside its list, for
// a name that fails the name checks, or for B when B shows nothing.
bool SetTrackInputColorSpace(int32_t track, int32_t position, bool save);
