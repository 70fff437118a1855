#pragma once
// A small text the panels share about rows: a position in a count.
#include <cstdint>
#include <string>

// "0 / 0" for a count of 0 or less; "- / N" for a position outside 0..N-1;
// else "position+1 / N".
std::string PositionOfCountText(int32_t position, int32_t count);
