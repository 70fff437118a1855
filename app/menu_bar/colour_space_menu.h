#pragma once
// The Color menu's "Color Space" submenu: how the edit target's picture is
// read (the OpenColorIO configuration's colour spaces when one is in use,
// else the built-in input spaces) and how it is shown (the built-in display
// spaces, or the session's OpenColorIO view). Main thread.
#include <cstdint>

struct MainLoopState;

// The configuration's colour-space combo of track 0 (A) or 1 (B); false,
// drawing nothing, without a configuration or for another track.
bool DrawOcioInputSpaceCombo(int32_t track);
// The display line of a track: the built-in display combo while the built-in
// colours are in force, else the OpenColorIO view in words.
void DrawDisplayTransformControl(int32_t track);
// The submenu's body for the edit target.
void DrawColourSpaceMenuBody(const MainLoopState& state);
