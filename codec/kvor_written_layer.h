#pragma once
// A layer the picture writer coded in the file it last wrote, by the index
// the writer gave it.
#include <cstdint>
#include <string>

namespace kvor {

struct KvorWrittenLayer {
    uint16_t data_type = 0;
    uint16_t channels = 0;
    std::string name;
    uint32_t index = 0;

    bool operator==(const KvorWrittenLayer&) const = default;
};

}  // namespace kvor
