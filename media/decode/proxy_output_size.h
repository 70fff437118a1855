#pragma once
// The size of the pictures a movie decoder hands out at a proxy scale.
#include <cstdint>

// One side: the coded side clamped to 1..65536; below scale 0.999999 it
// becomes (int)(scale x side) made even, but never below min(side, 2).
int32_t ProxyOutputSide(int32_t codedSide, float proxyScale);
