#pragma once
// Texture names of a row's timeline thumbnails, by frame.
#include <cstdint>
#include <limits>
#include <map>

// An ordered map from frame number to an OpenGL texture name (0: none). The
// row's own thumbnail texture is the fallback of every lookup.
class FrameValueMap : public std::map<int32_t, uint32_t> {
public:
    using std::map<int32_t, uint32_t>::map;

    // The frame value that means "no frame".
    static constexpr int32_t kNoFrame = std::numeric_limits<int32_t>::min();

    // The value stored under exactly `frame`, else `fallback`. With kNoFrame: the
    // fallback when it is not 0, else the first non-zero value by frame (or 0).
    uint32_t AtFrame(int32_t frame, uint32_t fallback) const;

    // The value of the nearest stored frame; equal distances go to the earlier
    // frame; `fallback` only for an empty map.
    uint32_t Nearest(int32_t frame, uint32_t fallback) const;
};
