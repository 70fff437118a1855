#pragma once
// Decoding a note picture's checked bytes to 8-bit RGBA pixels for the
// interface, on the note-image worker.
#include <cstdint>
#include <string>
#include <vector>

// Decodes the picture (a kind of model/note_picture_kinds.h, by the decoder its
// row names) from its bytes in memory and scales it down so neither side
// exceeds `longest_side`; rows top-down, RGBA. Sides that do not fit a note
// picture are refused before any pixel is decoded. Floating-point pictures are read a band of rows (or a row of tiles)
// at a time; tiles so tall that a row of them would hold over 64 MiB of floats
// are refused. False, with the pixels empty and the sides 0, when it cannot be read.
bool DecodeNotePicture(const std::string& bytes, int32_t kind, int32_t longest_side, std::vector<uint8_t>& pixels,
                       int32_t& width, int32_t& height);

// One colour value as a screen byte: scene-linear values sRGB-encoded, others
// clamped to 0..1; rounded to the nearest byte.
uint8_t ToDisplayByte(float value, bool linear);
