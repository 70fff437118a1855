#pragma once
// Arithmetic on packed colours (four 8-bit channels in one 32-bit word).
#include <cstdint>

// Each channel (a x b + 127) / 255 in integers, alpha included.
uint32_t MultiplyPackedColors(uint32_t a, uint32_t b);
