#pragma once
// The guard of Cineon headers: the user-data length, the image data offset, the channel
// count and each channel's sample size, which the library asserts on.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

// Why a Cineon picture (its header in `head`) must not reach the image library, or empty.
std::string CineonRefusal(const FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
