#pragma once
// A pasted device-independent bitmap (a BMP without its file header) made
// into a PNG that the store can take in.
#include <cstdint>
#include <string>
#include <vector>

// Decodes a bitmap with a header of at least 40 bytes, 24 or 32 bits a pixel,
// uncompressed or (32 bits only) with bit fields, sides a note picture may have and a colour
// table of at most 256 entries, to top-down 8-bit RGBA; 32-bit pixels go
// through their channel masks, and an alpha that is zero everywhere reads as
// opaque. False for anything else, never a read past the bytes.
bool DecodeClipboardBitmap(const std::string& bytes, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);

// The RGBA pixels as a PNG file in memory; "" when they cannot be encoded.
std::string EncodePng(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);
