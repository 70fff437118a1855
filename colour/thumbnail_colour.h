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

// The pixels (taken over) through the twin's input and output conversions when
// a twin is given, then to bytes. Empty when the sizes do not match the pixels.
std::vector<uint8_t> ApplyThumbnailColour(std::vector<float> pixels, int32_t width, int32_t height,
                                          const ColorTwinPtr& twin);
