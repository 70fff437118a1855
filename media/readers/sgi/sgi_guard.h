#pragma once
// The guard of SGI pictures: the storage code, the sample size, the declared size and every
// RLE row of the row table, which the library trusts so far that a damaged
// one trips an assertion that aborts the process.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

inline constexpr uint64_t kSgiHeaderBytes = 512;

// Why an SGI picture (its 512-byte header in `head`) must not reach the
// image library, or empty.
std::string SgiRefusal(FileBytes& file, const std::vector<uint8_t>& head);

}  // namespace image_guard
