/*
 * Writes and reads one row's cache file, and names the folder and files that hold them. The layout
 * is the magic, a version, the media path as key, the waveform, then layers of frames with their
 * pictures, each list preceded by its count and numbers stored low byte first. Writer and reader
 * go through the fields in the same order, so a change to one needs the same change in the other.
 * The reader takes everything through a bounded reader and checks each count against the bytes
 * left before it sizes a buffer.
 */
#include "playlist/row_thumbnail_cache_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>

namespace {

constexpr char kMagic[4] = {'Q', 'J', 'L', 'C'};
constexpr uint64_t kSkipPieceBytes = 4096;

void PutU32(std::ostream& out, uint32_t value) {
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

void PutI32(std::ostream& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

// On a little-endian machine the floats already lie in memory as the file wants them, so they go
// out in one write; elsewhere each is put byte by byte.
void PutFloats(std::ostream& out, const std::vector<float>& values) {
    if constexpr (std::endian::native == std::endian::little) {
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(float)));
    } else {
        for (float value : values) PutU32(out, std::bit_cast<uint32_t>(value));
    }
}

// Reads from a stream while counting down the bytes the file has left, so
// that no count can reach past the file's end.
class BoundedReader {
public:
    // `size` counts the bytes from the stream's present position, and the stream must outlive the
    // reader, which keeps a reference.
    BoundedReader(std::istream& in, uint64_t size) : in_(in), left_(size) {}

    uint64_t Left() const { return left_; }
    bool Has(uint64_t bytes) const { return bytes <= left_; }

    // `left_` falls only after a full read. A short read may already have moved the stream, so
    // callers give up at the first false.
    bool Bytes(void* target, uint64_t count) {
        if (!Has(count)) return false;
        in_.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
        if (static_cast<uint64_t>(in_.gcount()) != count || !in_) return false;
        left_ -= count;
        return true;
    }

    bool U32(uint32_t& value) {
        unsigned char bytes[4];
        if (!Bytes(bytes, 4)) return false;
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return true;
    }

    bool I32(int32_t& value) {
        uint32_t bits = 0;
        if (!U32(bits)) return false;
        value = static_cast<int32_t>(bits);
        return true;
    }

    // Reads `count` float bytes into `values` (already sized to hold them).
    bool Floats(std::vector<float>& values, uint64_t count) {
        // `count` is in bytes, not elements, and need not be a multiple of four.
        if (!Bytes(values.data(), count)) return false;
        if constexpr (std::endian::native != std::endian::little) {
            for (float& value : values) {
                value = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
            }
        }
        return true;
    }

    // Reads and discards instead of seeking, so a file shorter than its stated size is noticed.
    // 10000 bytes go as 4096, 4096 and 1808.
    bool Skip(uint64_t count) {
        if (!Has(count)) return false;
        std::array<char, kSkipPieceBytes> scratch;
        while (count > 0) {
            const uint64_t piece = std::min<uint64_t>(count, scratch.size());
            if (!Bytes(scratch.data(), piece)) return false;
            count -= piece;
        }
        return true;
    }

private:
    std::istream& in_;
    uint64_t left_;
};

bool ReadThumbnail(BoundedReader& reader, RowThumbnailCacheThumbnail& thumbnail) {
    uint32_t byte_count = 0;
    if (!reader.I32(thumbnail.frame) || !reader.I32(thumbnail.width) || !reader.I32(thumbnail.height) ||
        !reader.U32(byte_count) || !reader.Has(byte_count)) {
        return false;
    }
    thumbnail.whole_words = byte_count % 4 == 0;
    if (byte_count > 0 && thumbnail.width > 0 && thumbnail.height > 0) {
        // Rounds up to whole floats: 10 bytes get 3 floats, the last two bytes staying zero. The
        // sum is made in 64 bits so that a count near the 32-bit limit cannot wrap.
        thumbnail.pixels.assign((uint64_t{byte_count} + 3) / 4, 0.0f);
        return reader.Floats(thumbnail.pixels, byte_count);
    }
    // A picture without a usable size keeps no pixels, but its bytes must still be passed over, or
    // the next thumbnail would be read from the wrong place.
    return reader.Skip(byte_count);
}

bool ReadLayer(BoundedReader& reader, RowThumbnailCacheLayer& layer) {
    uint32_t count = 0;
    // 16 bytes is the least a thumbnail takes: frame, width, height and byte count. A count the
    // file cannot hold is thus refused before the resize below allocates for it.
    if (!reader.I32(layer.layer_id) || !reader.U32(count) || !reader.Has(16 * uint64_t{count})) {
        return false;
    }
    layer.thumbnails.resize(count);
    for (RowThumbnailCacheThumbnail& thumbnail : layer.thumbnails) {
        if (!ReadThumbnail(reader, thumbnail)) return false;
    }
    return true;
}

}  // namespace

// Null when the picture is empty or has no positive size on record; the writer then stores an
// empty entry. The pointer leads into `sizes`, so it lasts only as long as that map's entry.
const std::pair<int32_t, int32_t>* row_thumbnail_cache_detail::WrittenPictureSize(const TimelinePictureSizes& sizes,
                                                                                  int32_t layer, int32_t frame,
                                                                                  const std::vector<float>& picture) {
    if (picture.empty()) return nullptr;
    const auto layer_sizes = sizes.find(layer);
    if (layer_sizes == sizes.end()) return nullptr;
    const auto size = layer_sizes->second.find(frame);
    if (size == layer_sizes->second.end()) return nullptr;
    if (size->second.first <= 0 || size->second.second <= 0) return nullptr;
    return &size->second;
}

// For "shots/day.json" this gives "shots/day_cache".
std::string ThumbnailCacheFolderOf(const std::string& anchor) {
    const std::filesystem::path path(anchor);
    return (path.parent_path() / (path.stem().string() + "_cache")).string();
}

std::string RowThumbnailCacheFileName(uint64_t row) { return "item_" + std::to_string(row) + ".bin"; }

// Answers the row index, not a yes or no: "item_12.bin" gives 12, any other form -1. Test for a
// negative result, as row 0 is a valid answer.
int64_t IsRowThumbnailCacheFileName(std::string_view name) {
    constexpr std::string_view kPrefix = "item_";
    constexpr std::string_view kSuffix = ".bin";
    // `<=` also refuses "item_.bin", which has no digits.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return -1;
    }
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Twelve digits stay far below the 64-bit limit, so the sum below cannot overflow.
    if (digits.size() > 12) return -1;
    int64_t index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

void WriteRowThumbnailCacheFile(std::ostream& out, const std::string& media_path, const std::vector<float>& waveform,
                                const TimelinePictures& pictures, const TimelinePictureSizes& sizes) {
    out.write(kMagic, 4);
    PutU32(out, kRowThumbnailCacheVersion);
    PutU32(out, static_cast<uint32_t>(media_path.size()));
    out.write(media_path.data(), static_cast<std::streamsize>(media_path.size()));
    PutU32(out, static_cast<uint32_t>(waveform.size()));
    PutFloats(out, waveform);
    PutU32(out, static_cast<uint32_t>(pictures.size()));
    for (const auto& [layer, frames] : pictures) {
        PutI32(out, layer);
        PutU32(out, static_cast<uint32_t>(frames.size()));
        for (const auto& [frame, picture] : frames) {
            PutI32(out, frame);
            const auto* size = row_thumbnail_cache_detail::WrittenPictureSize(sizes, layer, frame, picture);
            // The frame is already counted in the layer's total, so it cannot be left out; zero
            // width, height and byte count keep the reader in step.
            if (size == nullptr) {
                PutU32(out, 0);
                PutU32(out, 0);
                PutU32(out, 0);
                continue;
            }
            PutI32(out, size->first);
            PutI32(out, size->second);
            PutU32(out, static_cast<uint32_t>(picture.size() * sizeof(float)));
            PutFloats(out, picture);
        }
    }
}

bool ReadRowThumbnailCacheFile(std::istream& in, uint64_t size, RowThumbnailCacheRecord& record) {
    // Clears what an earlier read left. After a false return the record may be partly filled, so
    // it is of use only when the answer is true.
    record = RowThumbnailCacheRecord{};
    BoundedReader reader(in, size);

    char magic[4];
    uint32_t version = 0;
    if (!reader.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return false;
    if (!reader.U32(version) || version != kRowThumbnailCacheVersion) return false;

    uint32_t key_bytes = 0;
    // An empty key is refused, and the upper limit holds even when the file has enough bytes.
    if (!reader.U32(key_bytes) || key_bytes < 1 || key_bytes > kRowThumbnailCacheMaxKeyBytes ||
        !reader.Has(key_bytes)) {
        return false;
    }
    record.key.resize(key_bytes);
    if (!reader.Bytes(record.key.data(), key_bytes)) return false;

    uint32_t waveform_count = 0;
    // Multiplied in 64 bits: in 32 bits a count of 1073741824 times 4 would wrap to 0 and pass the
    // check.
    if (!reader.U32(waveform_count) || !reader.Has(4 * uint64_t{waveform_count})) return false;
    record.waveform.resize(waveform_count);
    if (!reader.Floats(record.waveform, 4 * uint64_t{waveform_count})) return false;

    uint32_t layer_count = 0;
    // A layer takes at least 8 bytes, its id and its thumbnail count, which bounds the resize as
    // for thumbnails.
    if (!reader.U32(layer_count) || !reader.Has(8 * uint64_t{layer_count})) return false;
    record.layers.resize(layer_count);
    for (RowThumbnailCacheLayer& layer : record.layers) {
        if (!ReadLayer(reader, layer)) return false;
    }
    return true;
}
