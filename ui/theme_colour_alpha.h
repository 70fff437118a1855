#pragma once
// Packed theme colours with a replaced or scaled alpha byte.
#include <cstdint>

#include "ui/theme_colour_lookup.h"  // ThemeColorU32

// The applied theme's colour of the index (`ThemeColorU32`) with its alpha byte replaced by `alpha` (0..255).
uint32_t ThemeColorU32WithAlpha(int index, int alpha);

// The same colour with its alpha multiplied by `factor` (0..1).
uint32_t ThemePackedColourScaledAlpha(int index, float factor);

// Three floats (each clamped to 0..1 and rounded to a byte) as an opaque
// packed colour, red in the lowest byte.
uint32_t PackRgbFloats(float c0, float c1, float c2);
