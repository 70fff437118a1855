#pragma once
// What a picture reader reports about the picture it has read into a pool buffer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/frame_data.h"

struct DecodeResult {
    bool ok = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 4;        // 3 or 4
    int32_t gl_type = kGlFloat;  // kGlUnsignedByte from the 8-bit decoders
    int32_t rgb_only = 0;        // own-format reader: not 0 means three channels, RGB
    int64_t byte_size = 0;
    // Metadata as named by the reader; a failed read leaves "Error" with its message.
    std::unordered_map<std::string, std::string> attributes;
    std::vector<std::string> layers;  // picture layers found in the file
    bool has_alpha = false;           // more than three components
    int32_t compressed_format = 0;    // not 0: the pixels are blocks of this compressed GL format
    bool precise_source = false;      // the file stores samples finer than 8 bits
};
