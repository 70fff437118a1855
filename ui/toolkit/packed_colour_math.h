#pragma once
// Arithmetic on packed colours (four 8-bit channels in one 32-bit word).
#include <cstdint>

// Each channel (a x b + 127) / 255 in integers, alpha included.
uint32_t MultiplyPackedColors(uint32_t a, uint32_t b);
// The colour with its alpha channel replaced by `alpha` (0..255).
uint32_t WithPackedAlpha(uint32_t colour, uint32_t alpha);
