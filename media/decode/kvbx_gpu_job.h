#pragma once
// The byte blob ("KVG1") a decode thread hands the graphics card instead of
// decoding a ".kvbx" picture itself: the layer's GPU layout, the job's
// options and the picture's path, each section on a 16-byte boundary.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One layer of one picture as the card's decoder needs it; the values and
// tables are the picture reader's and only travel through here.
struct KvbxGpuLayout {
    int32_t width = 0;
    int32_t height = 0;
    std::array<int32_t, 3> values = {0, 0, 0};  // the second and third size the card's tile budget
    int32_t levels = 0;
    bool reducedLevels = false;
    std::vector<uint8_t> bytes;                      // section 1
    std::vector<std::array<uint8_t, 32>> entries;    // section 2
    std::vector<std::array<uint8_t, 20>> records;    // section 3
    struct Block {
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        uint64_t value = 0;
    };
    std::vector<Block> blocks;                       // section 4
};

inline constexpr uint64_t kKvbxGpuBlockBytes = 262152;
inline constexpr uint32_t kKvbxGpuBlockWords = 32768;

// Writes the blob into `buffer` (resized to its total size) and returns that size.
uint64_t PackKvbxGpuJob(const KvbxGpuLayout& layout, const std::string& file, int32_t layer, bool withAlpha,
                        float scale, std::vector<uint8_t>& buffer);
