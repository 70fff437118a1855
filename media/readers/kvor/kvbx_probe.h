#pragma once
// What the player reads of a ".kvbx" picture without decoding it: its size,
// levels, layer names and colour tags.
#include <cstdint>
#include <optional>
#include <string>

namespace kvor {
class KvorAttributes;
}

struct OcioPictureTags {
    std::string colour_space;
    std::string display;
    std::string view;
    std::string config;
    int32_t config_hash = 0;
};

struct KvbxProbeInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t mip_levels = 0;
};

// The picture's OpenColorIO tags; none without an "ocio.colorspace" text.
std::optional<OcioPictureTags> ReadOcioPictureTags(const kvor::KvorAttributes& attributes);

// True when the file's header and tables pass the format's checks; fills `info`.
bool ProbeKvbxFile(const std::string& path, KvbxProbeInfo& info);
