#pragma once
// The guard of DPX headers: the user-data size and the image data offset, which the library
// allocates from before it compares them with the file.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

// Why a DPX picture (its header in `head`) must not reach the image library, or empty.
std::string DpxRefusal(const FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
