#pragma once
// Picture attributes as the texts that the metadata panel, the colour-space
// guess and the pixel-aspect rule read from a decoded picture's metadata.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "media/readers/image_library.h"

using PictureMetadata = std::unordered_map<std::string, std::string>;

// Writes one entry per attribute of the image header (replacing any earlier one):
// texts give their first string; 32-bit integers every value in decimal
// (unsigned ones unsigned); float, double and half every value through the
// members below; any other type "<complex_type>". Several values are joined
// with ", ". A "PixelAspectRatio" other than 1 is then written again with six
// decimals. Texts from the file that are not UTF-8 are mended, so the map can
// always go into JSON and the log.
void SpecAttributesToText(const ImageHeader& header, PictureMetadata& metadata);

// All values joined with ", ": floats and halves as "%.9g", doubles as "%.17g".
std::string FloatValuesToText(const float* values, std::size_t count);
std::string DoubleValuesToText(const double* values, std::size_t count);
std::string HalfValuesToText(const uint16_t* values, std::size_t count);
