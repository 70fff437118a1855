// What the clip input space of each track is settled from: the row's or
// track B's kept choice, and what decoding learned of the picture's colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "colour/clip_input_space.h"

// Adds what decoding learned of the picture's own colour: the name it
// stores and whether its metadata gave a built-in space.
void AddPictureColourFacts(ClipColourFacts& facts);

// The row on screen's (track A's) facts; nothing without a row.
std::optional<ClipColourFacts> RowColourFacts(int32_t row, const std::string& path, int32_t builtin);

// Track B's, from what is kept for it.
ClipColourFacts TrackBColourFacts(const std::string& path, int32_t builtin);
