#pragma once
// The guard of Wavefront RLA pictures: the active window, the row offset table and each
// row's first record, whose sizes the library allocates from.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_guard_bytes.h"

namespace image_guard {

inline constexpr uint64_t kRlaHeaderBytes = 740;

// The active window's rows, each with its offset in a table after the header
// and the length of its first record at that offset.
std::string RlaRefusal(FileBytes& file, const std::vector<uint8_t>& head);
// The RLA header has no signature: its revision field and an active window
// inside the whole one tell it apart.
bool LooksLikeRla(const std::vector<uint8_t>& head);

}  // namespace image_guard
