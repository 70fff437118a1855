#include "media/readers/rla/rla_guard.h"

#include <string>
#include <vector>

namespace image_guard {

// The active window's rows, each with its offset in a table after the header
// and the length of its first record at that offset.
std::string RlaRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head};
    const auto active_bottom = static_cast<int16_t>(n.U16(12));
    const auto active_top = static_cast<int16_t>(n.U16(14));
    if (active_top < active_bottom) return "its active window's top row lies below its bottom row";
    const uint64_t rows = static_cast<uint64_t>(active_top - active_bottom) + 1;
    const uint64_t data_start = kRlaHeaderBytes + rows * 4;
    const std::vector<uint8_t> table = file.Read(kRlaHeaderBytes, rows * 4);
    if (table.empty()) return SizeRule("row offset table", rows * 4, file.Size());
    const Numbers offsets{table};
    for (uint64_t row = 0; row < rows; ++row) {
        const uint64_t offset = offsets.U32(row * 4);
        const std::vector<uint8_t> length = file.Read(offset, 2);
        const std::string which = "row " + std::to_string(row) + "'s";
        if (offset < data_start || length.empty()) {
            return "its " + which + " offset " + std::to_string(offset) + " lies outside the file's data (" +
                   std::to_string(data_start) + " to " + std::to_string(file.Size()) + ")";
        }
        const uint64_t record = Numbers{length}.U16(0);
        if (record > file.Size() - offset - 2) return SizeRule((which + " first record").c_str(), record, file.Size());
    }
    return {};
}

// The RLA header has no signature: its revision field and an active window
// inside the whole one tell it apart.
bool LooksLikeRla(const std::vector<uint8_t>& head) {
    if (head.size() < kRlaHeaderBytes) return false;
    const Numbers n{head};
    return n.U16(26) == 0xFFFE;
}

}  // namespace image_guard
