#pragma once
// The size of the pictures a movie decoder hands out at a proxy scale.
#include <cstdint>

// A coded side as the decoder trusts it: kept within 1..65536.
int32_t CodedSide(int32_t side);

// One side at a proxy scale: 0 for n <= 0; n from scale 0.999999 up; otherwise
// floor(n x scale) made even, but never below min(n, 2).
int32_t ScaledDimension(int32_t n, double scale);
