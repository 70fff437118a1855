#pragma once
// Colours of the applied theme by slot, as panels name them. Values are
// returned, never pointers into the tables.
#include <cstdint>

#include "ui/theme_palette.h"

// The entry of the applied palette's packed colour table at `slot` (R in the
// lowest byte, with its own alpha); 0 for a slot outside the table.
uint32_t PaletteSlotU32(int slot);
// The applied theme's colour by number, as panels name it: the palette slot.
inline uint32_t ThemeColorU32(int slot) { return PaletteSlotU32(slot); }
// The style colour as floats; transparent black for a slot outside the table.
ThemeColour ThemeStyleColor(int slot);
// The style colour packed, its alpha multiplied by `alpha_factor` (clamped to
// 0..1). Needs no interface context.
uint32_t ThemeStyleColorU32(int slot, float alpha_factor);
// The style colour with its alpha multiplied by `factor`, packed by the
// interface library, which also applies the style's global alpha. Needs a
// current interface context.
uint32_t ThemeColorWithAlpha(int slot, float factor);
// The colour for what is drawn over the picture: the slot of the dark palette
// whatever the applied theme, with `alpha` (0..255) as its alpha byte.
uint32_t ThemeColor(int slot, int alpha);
