#pragma once
// The guard of SoftImage pictures: the channel packets and every row of them, which the
// library reads past the end of a file cut short.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

inline constexpr uint64_t kSoftimageHeaderBytes = 104;

// Why a SoftImage picture (its header in `head`) must not reach the image library, or empty.
std::string SoftimageRefusal(FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
