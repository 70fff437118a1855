#pragma once
// Pixel work on 8-bit RGBA pictures before they become textures.
#include <cstdint>
#include <vector>

// Replaces red, green and blue of every pixel by 255 minus the value; alpha stays.
void InvertRgb(std::vector<uint8_t>& rgba);

// Gives fully transparent pixels a colour, so that linear filtering at an
// icon's edge does not bleed a stray colour in: every pixel with alpha 0 takes
// the integer mean R, G, B of the pixels with non-zero alpha in its 3 x 3
// neighbourhood (inside the picture), or (grey, grey, grey) when there are
// none; its alpha stays 0, so a filled pixel never feeds another and one pass
// gives the final colours. Nothing for a buffer shorter than width x height x 4
// or a non-positive side.
void FillTransparentTexels(std::vector<uint8_t>& rgba, int width, int height, uint8_t grey);
