#pragma once
// Creating interface textures and reading them back. Main thread only, with
// the OpenGL context current.
#include <cstdint>
#include <vector>

// The hard cap on a texture side whatever the card allows.
inline constexpr int kTextureSideCap = 16384;

// The largest side a picture may have to become a texture: the card's limit,
// at most kTextureSideCap (the cap alone when no context answers).
int MaxTextureSide();
// Whether a picture of that size may become a texture under `max_side`.
bool TextureSizeAllowed(int width, int height, int max_side);

// A texture of the RGBA8 pixels: linear filtering, clamped to the edge, level
// 0 only; texture 0 is bound afterwards. 0 when the size is not positive or
// the buffer is too short.
uint32_t UploadRgbaTexture(const std::vector<uint8_t>& rgba, int width, int height);
// The same with the pixel type of the data (GL_UNSIGNED_BYTE, GL_FLOAT...);
// `nearest` keeps masks crisp (nearest-texel filtering).
uint32_t UploadTexture(const void* pixels, int width, int height, uint32_t gl_type, bool nearest = false);
// How many textures UploadTexture has made. A name freed and made again holds
// other pixels under the same draw lists (a stroke's or a text's layer), so a
// frame equal to the one on screen is drawn after all when this moved.
uint64_t InterfaceTextureUploads();

// Level 0 of the texture as RGBA8 (pack alignment 1, texture 0 bound
// afterwards). False for texture 0 or an empty level.
bool ReadInterfaceTextureRgba(uint32_t texture, int& width, int& height, std::vector<uint8_t>& rgba);
