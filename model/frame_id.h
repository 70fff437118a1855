#pragma once
// The key of one decoded picture: a media path, a frame and a picture layer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct FrameID {
    std::string path;   // normalised at construction (NormalizePathKey)
    int32_t frame = 0;  // frame number inside the clip
    int32_t layer = 0;  // picture layer of a multi-layer file

    FrameID() = default;
    // Many callers build one with frame 0 and layer 0 only to get the path key.
    explicit FrameID(std::string media_path, int32_t frame_number = 0, int32_t layer_index = 0);

    bool operator==(const FrameID&) const = default;
};

// The RAM cache's hash: FNV-1a of the path, XOR the FNV-1a of frame and layer
// (their little-endian bytes) shifted left by 1 and 2.
uint64_t HashFrameID(const FrameID& id);

struct FrameIDHash {
    size_t operator()(const FrameID& id) const { return static_cast<size_t>(HashFrameID(id)); }
};

template <>
struct std::hash<FrameID> : FrameIDHash {};
