#pragma once
// The pixel probe's readout beside the pointer: the values of the pixel
// under it, a word for pure black or white, and a note when the values come
// from a reduced picture. Pure; the viewport reads the pixel and draws.
#include <string>
#include <vector>

#include "ui/overlay_geometry.h"

// "R: 0.5000\nG: 0.2500\nB: 1.0000", then "\nBlack (0.0)" or "\nWhite (1.0)"
// for a pixel all three of whose values are below 0.001 or above 0.999, and
// "\npreview (1/2)" when `scale` (the picture's decode scale) is under 1.
std::string ProbeText(const float rgb[3], float scale);

// Rec. 709 luminance above one half: the readout takes its light colours.
bool ProbeOnLight(const float rgb[3]);

// How long the readout stays after the pointer stops: three seconds past the
// later of its last move and the original picture's arrival (`original_at`,
// negative when there is none).
double ProbeShownUntil(double last_move, double original_at);

// Where the readout's box of `width` x `height` stands beside the pointer at
// (x, y): 15 pixels below and right of it, or on another side of it (below
// left, above right, above left) when that one leaves the room (the visible
// picture) or meets a window over the viewer, so no window hides a part of
// it. With no side clear, an empty box: the readout is not drawn.
ScreenRect PlaceProbeReadout(float x, float y, float width, float height, const ScreenRect& room,
                             const std::vector<ScreenRect>& covers);
