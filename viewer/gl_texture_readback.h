#pragma once
// Reading a picture texture back into memory, for the contact sheet, the
// session's picture sharing and the interface helpers.
#include <cstdint>
#include <vector>

// Reads level 0 of the 2-D texture as 8-bit RGBA, rows in the texture's own
// order. False, with the outputs left alone, when the texture is 0, when
// glGetTexImage or glGetTexLevelParameteriv is not loaded, or when level 0
// has no image. Leaves the pack alignment at 1 and texture 0 bound.
bool ReadTextureRGBA(uint32_t texture, int& width, int& height, std::vector<uint8_t>& bytes);
