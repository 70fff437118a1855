#pragma once
// What the picture writer keeps of the frame just written so that the next
// frame of a group of pictures can be predicted from it. The writer hands it
// over by move after each frame; the export engine keeps one for the whole
// export and names it after the file just written.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/kvor_frame_info.h"

// One coded layer of the reference frame. The two codes describe its sample
// format; their meaning belongs to the writer, this record only carries them.
struct KvorCodedLayer {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint16_t, 2> format_codes = {0, 0};

    bool operator==(const KvorCodedLayer&) const = default;
};

struct KvorTemporalRef {
    std::string name;  // file name of the picture written for the reference frame
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unordered_map<std::string, KvorCodedLayer> layers;  // by layer name
    std::vector<std::uint32_t> values;                       // the writer's per-frame values
    KvorFrameInfo frame_info;
    std::int32_t has_frame_info = 0;  // non-zero when frame_info holds found camera facts
    std::int32_t gop_index = 0;       // position in its group of pictures

    KvorTemporalRef() = default;
    KvorTemporalRef(const KvorTemporalRef&) = default;
    KvorTemporalRef& operator=(const KvorTemporalRef&) = default;
    // Moving takes the name, the coded layers and the values and leaves them
    // empty in the source, so the writer starts its next frame clean; the
    // dimensions, frame facts and counters are copied.
    KvorTemporalRef(KvorTemporalRef&& other) noexcept;
    KvorTemporalRef& operator=(KvorTemporalRef&& other) noexcept;
    ~KvorTemporalRef() = default;

    bool operator==(const KvorTemporalRef&) const = default;
};
