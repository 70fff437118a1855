#pragma once
// Colours of the applied theme by index, as panels name them.
#include <cstdint>

#include "ui/theme_palette.h"

// The packed colour (R in the lowest byte); 0 for an index outside the table.
uint32_t ThemeColorU32(int index);
// The style colour as floats; transparent black for an index outside the table.
ThemeColour ThemeStyleColor(int index);
// The style colour packed, its alpha multiplied by `alpha_factor`.
uint32_t ThemeStyleColorU32(int index, float alpha_factor);
