#pragma once
// The built-in input space that an EXR file's declared primaries name: the
// ACES AP0 and AP1 primaries with their white are recognised, nothing else.
// Pure; safe from any thread.
#include <cstdint>

#include "colour/clip_metadata.h"

// Ranks of the colour-space attribute names the input-space guess reads, 1 the
// most telling; this value when no name was ranked at all.
inline constexpr int32_t kNoColourSpaceNameRank = 7;

// 2 (ACES2065-1) when the attribute named "chromaticities" in any letter case
// holds the AP0 primaries and white, 0 (ACEScg) for the AP1 set, each of the
// eight numbers (red x, y, green x, y, blue x, y, white x, y) within 0.002.
// -1 otherwise: the attribute is missing, is not exactly eight finite numbers
// separated by blanks, tabs or single commas, or names other primaries. Gives
// -1 at once when `best_name_rank` is better than 5: a named colour space then
// outweighs the primaries.
int32_t BuiltinSpaceFromChromaticities(const ClipMetadata& metadata, int32_t best_name_rank);
