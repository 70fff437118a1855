/*
 * Converts spill headers to and from their byte layout and decides which files and file names
 * count as spill files. Encoding appends the fields in sequence, and reading picks them up at
 * fixed offsets, so both sides must change together. Reading trusts no field until it is bounded:
 * magic, path length, shape and total file size are tested before the path itself is loaded.
 */
#include "media/cache/spill_file_format.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "model/frame_data.h"
#include "platform/regular_file_reader.h"

static_assert(std::endian::native == std::endian::little, "spill headers are copied as little-endian values");

namespace {

// The argument's type decides how many bytes land in the file, so changing a field's type in
// SpillHeader shifts every field after it.
template <typename T>
void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T ValueAt(const unsigned char* bytes, std::size_t offset) {
    T value;
    // Copied instead of cast, because offsets such as 20 and 28 are not aligned for 8-byte values.
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

int32_t BytesPerSample(int32_t gl_type) {
    switch (gl_type) {
        case kGlUnsignedByte: return 1;
        case kGlUnsignedShort:
        case kGlHalfFloat: return 2;
        case kGlFloat: return 4;
        // Zero marks a sample type the format does not accept; SpillShapeIsSound turns it into a
        // refusal.
        default: return 0;
    }
}

// An empty text passes, so callers check the length themselves.
bool AllOf(std::string_view text, bool (*accept)(char)) {
    for (char c : text) {
        if (!accept(c)) return false;
    }
    return true;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDigitOrDash(char c) { return (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

std::string EncodeSpillHeader(const SpillHeader& header) {
    std::string bytes(kSpillMagic.data(), kSpillMagic.size());
    bytes.reserve(kSpillFixedHeaderBytes + header.key_path.size());
    Append(bytes, header.width);
    Append(bytes, header.height);
    Append(bytes, header.gl_type);
    Append(bytes, header.scale);
    Append(bytes, header.byte_count);
    Append(bytes, header.stamp);
    Append(bytes, header.decode_ms);
    Append(bytes, header.key_frame);
    Append(bytes, header.key_layer);
    Append(bytes, static_cast<uint32_t>(header.key_path.size()));
    return bytes + header.key_path;
}

bool SpillShapeIsSound(SpillHeader& header) {
    if (header.width <= 0 || header.height <= 0) return false;
    if (header.width > kMaxSpillSide || header.height > kMaxSpillSide) return false;
    const int32_t sample_bytes = BytesPerSample(header.gl_type);
    if (sample_bytes == 0) return false;
    // The finite test is needed because NaN would pass both comparisons.
    if (!std::isfinite(header.scale) || header.scale <= 0.0f || header.scale > 1.0f) return false;
    if (header.byte_count == 0 || header.byte_count > kMaxSpillBytes) return false;
    // Sides of at most 2^16 and 4-byte samples keep this below 2^38: no overflow.
    const uint64_t per_channel = static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) *
                                 static_cast<uint64_t>(sample_bytes);
    // A 1920x1080 half-float picture has 4147200 bytes per channel, so only 16588800 (four
    // channels) or 12441600 (three) is accepted.
    if (header.byte_count == per_channel * 4) {
        header.four_channels = true;
    } else if (header.byte_count == per_channel * 3) {
        header.four_channels = false;
    } else {
        return false;
    }
    return true;
}

std::optional<SpillHeader> ReadSpillHeader(const RegularFileReader& file) {
    const uint64_t file_size = file.Size();
    unsigned char fixed[kSpillFixedHeaderBytes] = {};
    if (file_size < kSpillFixedHeaderBytes || !file.ReadExactAt(0, fixed, sizeof fixed)) return std::nullopt;
    if (std::memcmp(fixed, kSpillMagic.data(), kSpillMagic.size()) != 0) return std::nullopt;

    SpillHeader header;
    header.width = ValueAt<int32_t>(fixed, 4);
    header.height = ValueAt<int32_t>(fixed, 8);
    header.gl_type = ValueAt<int32_t>(fixed, 12);
    header.scale = ValueAt<float>(fixed, 16);
    header.byte_count = ValueAt<uint64_t>(fixed, 20);
    header.stamp = ValueAt<uint64_t>(fixed, 28);
    const float decode_ms = ValueAt<float>(fixed, 36);
    // The decode time does not affect how the pixels are read, so a bad value becomes 0 and the
    // file stays usable.
    header.decode_ms = std::isfinite(decode_ms) && decode_ms > 0.0f ? decode_ms : 0.0f;
    header.key_frame = ValueAt<int32_t>(fixed, 40);
    header.key_layer = ValueAt<int32_t>(fixed, 44);
    const uint32_t path_bytes = ValueAt<uint32_t>(fixed, 48);
    // Bounded before the resize below, so a damaged length cannot ask for a huge string.
    if (path_bytes == 0 || path_bytes > kMaxSpillKeyPathBytes) return std::nullopt;
    header.header_bytes = kSpillFixedHeaderBytes + path_bytes;

    if (!SpillShapeIsSound(header)) return std::nullopt;
    // The first comparison keeps the unsigned subtraction from wrapping. With a 20-byte path the
    // header takes 72 bytes, and the file must be exactly 72 plus the pixel count; a cut-off or
    // overlong file fails.
    if (file_size < header.header_bytes || file_size - header.header_bytes != header.byte_count) return std::nullopt;
    header.key_path.resize(path_bytes);
    if (!file.ReadExactAt(kSpillFixedHeaderBytes, header.key_path.data(), path_bytes)) return std::nullopt;
    return header;
}

bool IsSpillFileName(std::string_view name) {
    constexpr std::string_view extension = kSpillFileExtension;
    // The length is compared first, since substr(16) throws on a name shorter than 16 characters.
    return name.size() == 16 + extension.size() && name.substr(16) == extension &&
           AllOf(name.substr(0, 16), IsLowerHex);
}

bool IsSpillTemporaryName(std::string_view name) {
    constexpr std::string_view prefix = "spill-";
    constexpr std::string_view extension = ".part";
    // At least one character must remain between prefix and extension: "spill-.part" is refused
    // here, while "spill-12-3.part" leaves "12-3" for the last test. This also keeps the lengths
    // below from wrapping.
    if (name.size() <= prefix.size() + extension.size()) return false;
    if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - extension.size()) != extension)
        return false;
    return AllOf(name.substr(prefix.size(), name.size() - prefix.size() - extension.size()), IsDigitOrDash);
}
