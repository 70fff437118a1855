#pragma once
// A frame rate as the playlist and the timeline write it.
#include <string>

// "" for a rate that is not positive or not finite; the whole number when the
// rate lies within 0.001 of one ("24"); else the rate to 3 decimals without
// trailing zeros ("23.976", "29.97").
std::string CompactNumberText(double rate);
