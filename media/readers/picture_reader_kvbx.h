#pragma once
// Where the picture reader hands the program's own ".kvbx" pictures to their
// codec. The codec is not part of the player yet: until it is, a ".kvbx" file
// gets the answer of any picture format without a reader.
#include <cstdint>
#include <string>
#include <vector>

#include "model/decode_result.h"

// Decodes a ".kvbx" picture into `result` and `pixels` (the codec's road:
// layers, mip levels, compressed blocks when allowCompressed). Any failure
// leaves `ok` false with its text under "Error", even an empty one.
void DecodeThroughKvbxReader(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                             float proxyScale, int32_t bitDepth, bool withAlpha, bool allowCompressed,
                             DecodeResult& result);

// The size of a ".kvbx" picture from its header; false when it cannot be read.
bool KvbxPictureDimensions(const std::string& path, int32_t& width, int32_t& height);
