#include "media/readers/photoshop/photoshop_guard.h"

#include <string>
#include <vector>

namespace image_guard {

namespace {

// The channels a colour mode needs at least; 0 for a mode the format does not define.
uint64_t PsdModeChannels(uint64_t mode) {
    switch (mode) {
        case 0:            // bitmap
        case 1:            // greyscale
        case 2:            // indexed
        case 7:            // multichannel
        case 8: return 1;  // duotone
        case 3:            // RGB
        case 9: return 3;  // Lab
        case 4: return 4;  // CMYK
        default: return 0;
    }
}

// The image resource blocks: "8BIM", an id, an even-padded Pascal name and a
// length of even-padded data each, inside their section.
std::string PsdResourcesRefusal(FileBytes& file, uint64_t start, uint64_t length) {
    const std::vector<uint8_t> section = file.Read(start, length);
    const Numbers n{section};
    uint64_t at = 0;
    while (at + 12 <= section.size()) {
        const uint64_t name_bytes = (uint64_t{section[at + 6]} + 2) & ~uint64_t{1};
        if (at + 6 + name_bytes + 4 > section.size()) break;
        const uint64_t data = n.U32(at + 6 + name_bytes);
        const uint64_t block = 6 + name_bytes + 4 + ((data + 1) & ~uint64_t{1});
        if (block > section.size() - at) {
            return "its image resource " + std::to_string(n.U16(at + 4)) + " declares " + std::to_string(data) +
                   " bytes where its section holds " + std::to_string(section.size() - at);
        }
        at += block;
    }
    return {};
}

// The merged picture's planes: one a channel, `height` rows of `row_bytes` each.
struct PsdPlanes {
    uint64_t channels = 0;
    uint64_t height = 0;
    uint64_t row_bytes = 0;
    bool large = false;  // a large document counts its RLE rows' bytes in 4 bytes, not 2
};

// Samples of 1 bit are packed eight to a byte, the others take whole bytes.
uint64_t PsdRowBytes(uint64_t width, uint64_t depth) { return depth == 1 ? (width + 7) / 8 : width * (depth / 8); }

// a * b * c, or the largest number when that does not fit.
uint64_t ClampedProduct(uint64_t a, uint64_t b, uint64_t c) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b * c;
    return product > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(product);
}

// Whether one PackBits row of `length` bytes unpacks to `row_bytes` exactly:
// a count byte n below 128 copies the n + 1 bytes after it, one above 128
// repeats the byte after it 257 - n times, 128 does nothing. A run crossing
// the row's end would be written past it.
bool PsdRowUnpacks(const uint8_t* row, uint64_t length, uint64_t row_bytes) {
    uint64_t at = 0, filled = 0;
    while (filled < row_bytes) {
        if (at >= length) return false;
        const uint64_t code = row[at++];
        if (code == 128) continue;
        const uint64_t count = code < 128 ? code + 1 : 257 - code;
        const uint64_t stored = code < 128 ? count : 1;
        if (count > row_bytes - filled || stored > length - at) return false;
        at += stored;
        filled += count;
    }
    return true;
}

// RLE planes: a table of every row's stored bytes, then the rows in turn,
// each unpacking to a whole row. Rows are read a block at a time so a large
// document is not held whole.
std::string PsdRleRefusal(FileBytes& file, uint64_t at, const PsdPlanes& planes) {
    const uint64_t rows = planes.channels * planes.height;
    const int count_width = planes.large ? 4 : 2;
    const uint64_t table_bytes = rows * static_cast<uint64_t>(count_width);
    const std::vector<uint8_t> table = file.Read(at, table_bytes);
    if (table.size() != table_bytes) return SizeRule("RLE row byte counts", table_bytes, file.Size());
    at += table_bytes;
    const Numbers counts{table};
    uint64_t total = 0;
    for (uint64_t row = 0; row < rows && total <= file.Size(); ++row)
        total += counts.Get(row * count_width, count_width);
    if (total > file.Size() - at) return SizeRule("RLE row data", total, file.Size());
    constexpr uint64_t kBlockBytes = uint64_t{1} << 20;
    for (uint64_t row = 0; row < rows;) {
        uint64_t last = row, block = 0;
        do block += counts.Get(last++ * count_width, count_width);
        while (last < rows && block < kBlockBytes);
        const std::vector<uint8_t> bytes = file.Read(at, block);
        if (bytes.size() != block) return {};  // unreadable now: the library reports it
        for (uint64_t offset = 0; row < last; ++row) {
            const uint64_t length = counts.Get(row * count_width, count_width);
            if (!PsdRowUnpacks(bytes.data() + offset, length, planes.row_bytes)) {
                return "its RLE row " + std::to_string(row % planes.height) + " of channel " +
                       std::to_string(row / planes.height) + " does not unpack to the row's " +
                       std::to_string(planes.row_bytes) + " bytes from its " + std::to_string(length);
            }
            offset += length;
        }
        at += block;
    }
    return {};
}

// The merged picture after the sections: a compression code, then the
// planes raw or RLE; the zip codes are left to the library.
std::string PsdImageDataRefusal(FileBytes& file, uint64_t at, const PsdPlanes& planes) {
    const std::vector<uint8_t> code = file.Read(at, 2);
    if (code.empty()) return "the file ends before its image data";
    const uint64_t compression = Numbers{code}.U16(0);
    at += 2;
    if (compression > 3) return "its image data's compression is " + std::to_string(compression) + ", not 0 to 3";
    if (compression == 0) {
        const uint64_t bytes = ClampedProduct(planes.channels, planes.height, planes.row_bytes);
        if (bytes > file.Size() - at) return SizeRule("raw image data", bytes, file.Size());
    }
    if (compression == 1) return PsdRleRefusal(file, at, planes);
    return {};
}

}  // namespace

std::string PsdRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head};
    const uint64_t version = n.U16(4), channels = n.U16(12), depth = n.U16(22), mode = n.U16(24);
    if (version != 1 && version != 2) return "its version is " + std::to_string(version) + ", not 1 or 2";
    if (depth != 1 && depth != 8 && depth != 16 && depth != 32) {
        return "its sample depth is " + std::to_string(depth) + " bits, not 1, 8, 16 or 32";
    }
    const uint64_t needed = PsdModeChannels(mode);
    if (needed == 0) return "its colour mode " + std::to_string(mode) + " is not one the format defines";
    if (channels < needed || channels > 56) {
        return "it declares " + std::to_string(channels) + " channels where its colour mode " + std::to_string(mode) +
               " needs " + std::to_string(needed) + " to 56";
    }
    // Colour mode data, image resources, then layers and masks: each a length
    // and that many bytes, the last length 8 bytes wide in a large document.
    uint64_t at = kPsdHeaderBytes;
    const char* const sections[] = {"colour mode data length", "image resources length", "layer and mask length"};
    for (int section = 0; section < 3; ++section) {
        const int width = section == 2 && version == 2 ? 8 : 4;
        const std::vector<uint8_t> field = file.Read(at, static_cast<uint64_t>(width));
        if (field.empty()) return "the file ends before its " + std::string(sections[section]);
        const uint64_t length = Numbers{field}.Get(0, width);
        at += static_cast<uint64_t>(width);
        if (length > file.Size() - at) return SizeRule(sections[section], length, file.Size());
        if (section == 1) {
            if (std::string rule = PsdResourcesRefusal(file, at, length); !rule.empty()) return rule;
        }
        at += length;
    }
    const PsdPlanes planes{channels, n.U32(14), PsdRowBytes(n.U32(18), depth), version == 2};
    return PsdImageDataRefusal(file, at, planes);
}

}  // namespace image_guard
