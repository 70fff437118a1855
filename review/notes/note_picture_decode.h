#pragma once
// Decoding a note picture's bytes to 8-bit RGBA pixels for the interface.
#include <cstdint>
#include <string>
#include <vector>

// Decodes the picture (kind 1 to 5) and scales it down so neither side
// exceeds `longest_side`. False, with the pixels empty, when it cannot be read.
bool DecodeNotePicture(const std::string& bytes, int32_t kind, int32_t longest_side, std::vector<uint8_t>& pixels,
                       int32_t& width, int32_t& height);
