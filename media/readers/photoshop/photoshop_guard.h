#pragma once
// The guard of Photoshop documents: the version, depth and colour mode, the channels the
// mode needs, each section's length, the image resources and the merged
// picture's planes, which the library reads past or fails on only once a
// frame is read.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

inline constexpr uint64_t kPsdHeaderBytes = 26;

// Why a Photoshop document (its header in `head`) must not reach the image
// library, or empty.
std::string PsdRefusal(FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
