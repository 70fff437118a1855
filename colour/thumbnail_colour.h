#pragma once
// The CPU road of the viewer's colours: float RGBA pixels of a decoded frame
// through the same conversions the viewer draws with, into 8-bit RGBA (the
// "screenshot" command, thumbnails). Any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour/ocio_display_stages.h"

// The viewer's rule for pixels that are not numbers (NaN, infinity): R, G and
// B become 0, alpha stays. Every road applies it before any colour stage.
void BlackBadPixels(float* rgba, std::size_t pixels);

// 0 for NaN and values at or below 0, 255 at or above 1, else rounded.
uint8_t UnitFloatToByte(float value);

// How the viewer shows a track: the OpenColorIO view's twin when one is in
// force, else the built-in input and display spaces; the grade's switches for
// the input and display stages.
struct ThumbnailColour {
    ColorTwinPtr twin;
    int32_t input_space = 0;
    int32_t display_space = 0;
    int32_t stages_off = 0;
};

// The pixels (taken over) into linear ACEScg (the twin's input stage, else the
// built-in input space), then to the display (the twin's output stage, else the
// built-in display space), then to bytes. Empty when the sizes do not match.
std::vector<uint8_t> ApplyThumbnailColour(std::vector<float> pixels, int32_t width, int32_t height,
                                          const ThumbnailColour& colour);
