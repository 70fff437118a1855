#pragma once
// Arithmetic on packed colours (four 8-bit channels in one 32-bit word).
#include <cstdint>

// Each channel (a x b + 127) / 255 in integers, alpha included.
uint32_t MultiplyPackedColors(uint32_t a, uint32_t b);
// The colour with its alpha channel replaced by `alpha` (0..255).
uint32_t WithPackedAlpha(uint32_t colour, uint32_t alpha);

// `top` laid over the opaque `bottom` by its alpha: the opaque colour a
// translucent fill shows as, for text drawn on it to be measured against.
uint32_t PackedColourOver(uint32_t top, uint32_t bottom);

// The contrast ratio of two packed colours (R in the lowest byte) by their
// relative luminance, 1 (alike) to 21 (black on white); alpha is ignored.
float PackedContrastRatio(uint32_t a, uint32_t b);

// `ink` when it reads on `fill` (a contrast of at least 3, as for large or
// bold text), else black or white, whichever contrasts more with the fill;
// the ink's alpha is kept.
uint32_t ReadableInkOn(uint32_t fill, uint32_t ink);

// `ink` mixed toward black or white (whichever contrasts more with `fill`)
// just far enough to reach a contrast of `least` on the fill, so a coloured
// text keeps its hue where it can and reads in every theme; alpha is kept.
uint32_t InkWithContrastOn(uint32_t fill, uint32_t ink, float least);
