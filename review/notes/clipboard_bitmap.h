#pragma once
// A pasted device-independent bitmap (a BMP without its file header) made
// into a PNG that the store can take in.
#include <cstdint>
#include <string>
#include <vector>

// Decodes a bitmap with a header of at least 40 bytes, 24 or 32 bits a pixel,
// uncompressed or with bit fields, sides up to 8192, to 8-bit RGBA. False otherwise.
bool DecodeClipboardBitmap(const std::string& bytes, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);

// The RGBA pixels as a PNG file in memory; "" when they cannot be encoded.
std::string EncodePng(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);
