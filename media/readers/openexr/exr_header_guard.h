#pragma once
// The guard of OpenEXR headers: every attribute's stated size, which the library allocates
// before it reads the value.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

// Why an OpenEXR file (its first 8 bytes in `head`) must not reach the image
// library, or empty.
std::string ExrRefusal(FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
