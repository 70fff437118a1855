#pragma once
// A small picture in the player's own picture format, as its writer writes
// it, and the scratch folder and ramp the picture seeds share.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/kvor_result.h"
#include "codec/kvor_writer.h"

namespace picture_seeds {

inline std::string ReadBack(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::filesystem::path ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-seeds-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// A smooth 16 x 8 ramp with a soft alpha: small, yet every reader's
// interesting paths (channels, depth, compression) see real data.
inline std::vector<float> Ramp(int width, int height) {
    std::vector<float> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = x / float(width - 1);
            p[1] = y / float(height - 1);
            p[2] = 0.5f + 0.5f * std::sin(float(x + y));
            p[3] = 1.0f - 0.5f * p[0];
        }
    return rgba;
}

inline std::string KvbxFile(const std::filesystem::path& folder, int width, int height) {
    kvor::KvorWriter writer(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 16);
    const uint32_t layer = writer.addLayer("", 4, 2, 0);
    const std::vector<float> rgba = Ramp(width, height);
    std::vector<uint8_t> bytes(rgba.size() * sizeof(float));
    std::memcpy(bytes.data(), rgba.data(), bytes.size());
    writer.setLayerPixels(layer, bytes);
    const std::filesystem::path path = folder / "picture.kvbx";
    return writer.writeToFile(path.string()) == KvorResult::Ok ? ReadBack(path) : std::string();
}

}  // namespace picture_seeds
