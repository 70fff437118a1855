#include "media/readers/image_file_guards.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "foundation/paths.h"

namespace {

constexpr const char* kDamagedStart = "The picture \"";
constexpr const char* kDamagedMiddle = "\" is damaged: ";

// A file's bytes, read where a check asks for them.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : file_(path, std::ios::binary) {
        if (!file_) return;
        file_.seekg(0, std::ios::end);
        const std::streamoff end = file_.tellg();
        if (end > 0) size_ = static_cast<uint64_t>(end);
    }

    uint64_t Size() const { return size_; }

    // `count` bytes at `offset`; empty when they are not all in the file.
    std::vector<uint8_t> Read(uint64_t offset, uint64_t count) {
        std::vector<uint8_t> bytes;
        if (!file_ || offset > size_ || count > size_ - offset) return bytes;
        bytes.resize(count);
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        if (!file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) bytes.clear();
        return bytes;
    }

private:
    std::ifstream file_;
    uint64_t size_ = 0;
};

// Reads unsigned numbers of either byte order out of a header.
struct Numbers {
    const std::vector<uint8_t>& bytes;
    bool big_endian = true;

    uint64_t Get(std::size_t offset, int width) const {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const uint8_t byte = bytes[offset + static_cast<std::size_t>(big_endian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
    uint64_t U16(std::size_t offset) const { return Get(offset, 2); }
    uint64_t U32(std::size_t offset) const { return Get(offset, 4); }
    uint64_t U64(std::size_t offset) const { return Get(offset, 8); }
};

std::string SizeRule(const char* field, uint64_t declared, uint64_t fileBytes) {
    return "its " + std::string(field) + " declares " + std::to_string(declared) + " bytes in a file of " +
           std::to_string(fileBytes);
}

// ---- SGI ---------------------------------------------------------------------------

constexpr uint64_t kSgiHeaderBytes = 512;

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

// ---- Photoshop -----------------------------------------------------------------------

constexpr uint64_t kPsdHeaderBytes = 26;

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

// ---- OpenEXR ---------------------------------------------------------------------------

constexpr uint64_t kExrLongestName = 256;  // 255 bytes and the zero, with long names on

// The zero-terminated name at `at`, moving past it; nullopt when the file
// ends first or the name runs past the longest allowed.
std::optional<std::string> ExrName(FileBytes& file, uint64_t& at) {
    const std::vector<uint8_t> bytes = file.Read(at, std::min(kExrLongestName, file.Size() - at));
    const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    if (zero == bytes.end()) return std::nullopt;
    at += static_cast<uint64_t>(zero - bytes.begin()) + 1;
    return std::string(bytes.begin(), zero);
}

// Every header's attributes state the size of their value before it, and the
// library makes a buffer of that size before it reads the value: each size
// must lie within the file. A multi-part file has a header a part, the last
// followed by an empty one.
std::string ExrRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const bool multi_part = (head[5] & 0x10) != 0;  // bit 12 of the version field
    uint64_t at = 8;
    const auto another_header = [&] {
        const std::vector<uint8_t> next = file.Read(at, 1);
        return !next.empty() && next[0] != 0;
    };
    do {
        while (true) {
            const std::optional<std::string> name = ExrName(file, at);
            if (!name) return {};  // cut short: the library reports it
            if (name->empty()) break;
            if (!ExrName(file, at)) return {};
            const std::vector<uint8_t> size_bytes = file.Read(at, 4);
            if (size_bytes.size() < 4) return {};
            const uint64_t size = Numbers{size_bytes, false}.U32(0);
            at += 4;
            if (size > file.Size() - at) {
                const std::string field = "attribute \"" + *name + "\"";
                return SizeRule(field.c_str(), size, file.Size());
            }
            at += size;
        }
    } while (multi_part && another_header());
    return {};
}

// ---- DPX -------------------------------------------------------------------------------

std::string DpxRefusal(const FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head, head[0] == 'S'};
    constexpr uint64_t kUndefined = 0xFFFFFFFF;  // the format's "not given"
    const uint64_t user = n.U32(32), image = n.U32(4);
    if (user != kUndefined && user > file.Size()) return SizeRule("user-data size field", user, file.Size());
    if (image != kUndefined && image > file.Size()) return SizeRule("image data offset", image, file.Size());
    return {};
}

// ---- Cineon ----------------------------------------------------------------------------

constexpr std::size_t kCineonChannelCount = 193;  // of the image information header
constexpr std::size_t kCineonChannels = 196;      // 28 bytes a channel, at most 8
constexpr std::size_t kCineonChannelBytes = 28;
constexpr uint64_t kCineonMostChannels = 8;

// The library knows how to unpack these sample sizes and asserts on any other.
bool IsCineonSampleBits(uint8_t bits) { return bits == 8 || bits == 10 || bits == 12 || bits == 16; }

std::string CineonRefusal(const FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head, head[0] == 0x80};
    const uint64_t image = n.U32(4), user = n.U32(16);
    if (user > file.Size()) return SizeRule("user-data length field", user, file.Size());
    if (image > file.Size()) return SizeRule("image data offset", image, file.Size());
    const uint64_t channels = head.size() > kCineonChannelCount ? head[kCineonChannelCount] : 0;
    if (channels > kCineonMostChannels)
        return "it declares " + std::to_string(channels) + " channels where the format holds at most 8";
    for (uint64_t c = 0; c < channels; ++c) {
        const std::size_t at = kCineonChannels + static_cast<std::size_t>(c) * kCineonChannelBytes + 2;
        if (at >= head.size()) break;
        if (!IsCineonSampleBits(head[at]))
            return "its channel " + std::to_string(c) + " declares " + std::to_string(head[at]) +
                   " bits a sample where 8, 10, 12 or 16 are read";
    }
    return {};
}

// ---- SoftImage ---------------------------------------------------------------------------

constexpr uint64_t kSoftimageHeaderBytes = 104;

// One channel packet: the channels it holds (a bit each) and how they are stored.
struct SoftimagePacket {
    uint64_t channels = 0;  // samples a pixel of the packet holds
    uint64_t bytes = 1;     // of each sample
    uint8_t type = 0;       // 0 plain, 1 pure runs, 2 mixed runs
};

// Walks one row of one packet from `at`; false when the file ends first.
bool SoftimageRowFits(FileBytes& file, uint64_t& at, uint64_t width, const SoftimagePacket& packet) {
    const uint64_t pixel = packet.channels * packet.bytes;
    const auto take = [&](uint64_t count) {
        if (count > file.Size() - std::min(at, file.Size())) return false;
        at += count;
        return true;
    };
    if (packet.type == 0) return take(width * pixel);
    for (uint64_t filled = 0; filled < width;) {
        const std::vector<uint8_t> code = file.Read(at, 1);
        if (code.empty()) return false;
        ++at;
        uint64_t count = 0;
        if (packet.type == 1) {
            count = uint64_t{code[0]} + 1;
            if (!take(pixel)) return false;
        } else if (code[0] < 128) {
            count = uint64_t{code[0]} + 1;
            if (!take(count * pixel)) return false;
        } else {
            count = code[0] - 127u;
            if (code[0] == 128) {
                const std::vector<uint8_t> wide = file.Read(at, 2);
                if (wide.empty()) return false;
                at += 2;
                count = Numbers{wide}.U16(0);
            }
            if (!take(pixel)) return false;
        }
        filled += count;
    }
    return true;
}

std::string SoftimageRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head};
    const uint64_t width = n.U16(92), height = n.U16(94);
    std::vector<SoftimagePacket> packets;
    uint64_t at = kSoftimageHeaderBytes;
    for (bool chained = true; chained;) {
        const std::vector<uint8_t> packet = file.Read(at, 4);
        if (packet.empty()) return "its channel packets run past the end of the file";
        at += 4;
        chained = packet[0] != 0;
        const uint64_t bits = packet[1];
        if ((bits != 8 && bits != 16) || packet[2] > 2 || (packet[3] & 0xF0) == 0 || packets.size() >= 4) {
            return "its channel packet " + std::to_string(packets.size()) + " is not one the format defines";
        }
        const uint64_t channels = static_cast<uint64_t>(__builtin_popcount(packet[3] & 0xF0u));
        packets.push_back({channels, bits / 8, packet[2]});
    }
    for (uint64_t row = 0; row < height; ++row) {
        for (const SoftimagePacket& packet : packets) {
            if (!SoftimageRowFits(file, at, width, packet)) {
                return "its row " + std::to_string(row) + " of " + std::to_string(height) +
                       " runs past the end of the file";
            }
        }
    }
    return {};
}

// ---- RLA -------------------------------------------------------------------------------

constexpr uint64_t kRlaHeaderBytes = 740;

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

}  // namespace

std::string DamagedPictureText(const std::string& path, const std::string& rule) {
    return std::string(kDamagedStart) + FileNameOf(path) + kDamagedMiddle + rule + ".";
}

std::string DamagedPictureRefusal(const std::string& path) {
    const std::string rule = ImageFileGuardRefusal(path);
    return rule.empty() ? rule : DamagedPictureText(path, rule);
}

bool IsDamagedPictureText(std::string_view text) {
    return text.substr(0, std::string_view(kDamagedStart).size()) == kDamagedStart &&
           text.find(kDamagedMiddle) != std::string_view::npos;
}

std::string ImageFileGuardRefusal(const std::string& path) {
    FileBytes file(path);
    const std::vector<uint8_t> head = file.Read(0, std::min<uint64_t>(file.Size(), kRlaHeaderBytes));
    const auto starts = [&](const char* magic, std::size_t bytes) {
        return head.size() >= bytes && std::memcmp(head.data(), magic, bytes) == 0;
    };
    if (head.size() >= kSgiHeaderBytes && starts("\x01\xDA", 2)) return SgiRefusal(file, head);
    if (head.size() >= kPsdHeaderBytes && starts("8BPS", 4)) return PsdRefusal(file, head);
    if (head.size() >= 36 && (starts("SDPX", 4) || starts("XPDS", 4))) return DpxRefusal(file, head);
    if (head.size() >= 8 && starts("\x76\x2F\x31\x01", 4)) return ExrRefusal(file, head);
    if (head.size() >= 20 && (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4))) {
        return CineonRefusal(file, head);
    }
    if (head.size() >= kSoftimageHeaderBytes && starts("\x53\x80\xF6\x34", 4)) return SoftimageRefusal(file, head);
    if (LooksLikeRla(head)) return RlaRefusal(file, head);
    return {};
}
