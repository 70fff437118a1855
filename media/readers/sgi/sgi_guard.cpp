#include "media/readers/sgi/sgi_guard.h"

#include <string>
#include <vector>

namespace image_guard {

namespace {

// One RLE row of `width` samples of `unit` bytes, as the format packs it: a
// count byte (in the low byte of a unit) either copies that many samples
// that follow or repeats the one sample after it; a count of 0 ends the row,
// and must follow a full row unless its stored bytes end there.
bool SgiRowFills(const uint8_t* row, uint64_t length, uint64_t width, int unit) {
    const auto sample = [&](uint64_t at) {
        return unit == 1 ? uint64_t{row[at]} : (uint64_t{row[at]} << 8 | row[at + 1]);
    };
    uint64_t at = 0, filled = 0;
    while (filled < width) {
        if (at + unit > length) return false;
        const uint64_t code = sample(at) & 0xFF;
        at += unit;
        const uint64_t count = code & 0x7F;
        if (count == 0 || count > width - filled) return false;
        const uint64_t stored = (code & 0x80) ? count : 1;
        if (stored * unit > length - at) return false;
        at += stored * unit;
        filled += count;
    }
    return at + unit > length || (sample(at) & 0x7F) == 0;
}

}  // namespace

std::string SgiRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head};
    const uint64_t storage = head[2], unit = head[3];
    const uint64_t width = n.U16(6), height = n.U16(8), planes = n.U16(10);
    if (storage > 1) return "its storage code is " + std::to_string(storage) + ", neither plain (0) nor RLE (1)";
    if (unit != 1 && unit != 2) return "its samples are " + std::to_string(unit) + " bytes, not 1 or 2";
    if (width == 0 || height == 0 || planes == 0) {
        return "it declares a picture of " + std::to_string(width) + " x " + std::to_string(height) + " x " +
               std::to_string(planes) + " samples";
    }
    if (storage == 0) return {};
    const uint64_t rows = height * planes;
    const uint64_t table_bytes = rows * 4;
    const std::vector<uint8_t> tables = file.Read(kSgiHeaderBytes, 2 * table_bytes);
    if (tables.empty()) return SizeRule("RLE row table", 2 * table_bytes, file.Size());
    const std::vector<uint8_t> whole = file.Read(0, file.Size());
    if (whole.empty()) return {};
    const Numbers table{tables};
    for (uint64_t row = 0; row < rows; ++row) {
        const uint64_t start = table.U32(row * 4), length = table.U32(table_bytes + row * 4);
        const std::string which =
            "RLE row " + std::to_string(row % height) + " of channel " + std::to_string(row / height);
        if (start > whole.size() || length > whole.size() - start) {
            return "its " + which + " lies past the end of the file (" + std::to_string(start) + " + " +
                   std::to_string(length) + " bytes in a file of " + std::to_string(whole.size()) + ")";
        }
        if (!SgiRowFills(whole.data() + start, length, width, static_cast<int>(unit))) {
            return "its " + which + " does not pack the row's " + std::to_string(width) + " samples into its " +
                   std::to_string(length) + " bytes";
        }
    }
    return {};
}

}  // namespace image_guard
