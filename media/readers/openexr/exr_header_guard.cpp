#include "media/readers/openexr/exr_header_guard.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace image_guard {

namespace {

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

}  // namespace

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

}  // namespace image_guard
