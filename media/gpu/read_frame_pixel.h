#pragma once
// One pixel of a decoded frame as floating-point RGB, wherever its pixels
// live: CPU pixels as stored, a frame still held as a planar YUV packet
// through its CPU conversion. Frames only the graphics card can open are not
// read. Used by the pipette, the scopes' probe and the colour pickers.
#include "model/frame_data.h"

enum class PixelReadMode : int32_t { kPipette = 0, kScopesProbe = 1, kGradePicker = 2, kPaintPicker = 3 };

// (x, y) are fractions of the width and height (0..1, y from the first row
// stored). False, `rgb` untouched, for a frame without CPU pixels, an empty
// size, a channel count other than 3 or 4, or a buffer short of the pixel.
bool ReadFramePixel(const FrameDataPtr& frame, float x, float y, float rgb[3], PixelReadMode mode);
