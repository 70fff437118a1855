#pragma once
// The small binary file kept beside a playlist for each row: the row's audio
// waveform and its timeline thumbnails, so that reopening a playlist does not
// decode the media again. Where the files live, their byte layout, the
// checked reader, the writer and the change fingerprint.
//
// Layout, every integer 32-bit little-endian, no padding, checksum or trailer:
//   "QJLC", version 4, key length K (1..32768), K key bytes (the media path),
//   waveform count W, W floats, layer count L, then L layer blocks ascending by
//   layer id: id, thumbnail count T, T thumbnail blocks ascending by frame:
//   frame, width, height, byte count B, B bytes of RGBA floats (B is 0 and
//   width and height are 0 when no picture follows).
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The row tables the files are made from: by layer, then by frame.
using TimelinePictures = std::map<int32_t, std::map<int32_t, std::vector<float>>>;
using TimelinePictureSizes = std::map<int32_t, std::map<int32_t, std::pair<int32_t, int32_t>>>;

inline constexpr uint32_t kRowThumbnailCacheVersion = 4;
inline constexpr uint32_t kRowThumbnailCacheMaxKeyBytes = 32768;

struct RowThumbnailCacheThumbnail {
    int32_t frame = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool whole_words = false;   // the byte count was a multiple of 4
    std::vector<float> pixels;  // empty when no picture was read
};

struct RowThumbnailCacheLayer {
    int32_t layer_id = 0;
    std::vector<RowThumbnailCacheThumbnail> thumbnails;  // in file order
};

// One file as read.
struct RowThumbnailCacheRecord {
    std::string key;
    std::vector<float> waveform;
    std::vector<RowThumbnailCacheLayer> layers;  // in file order
};

// The folder beside `anchor` named after its stem plus "_cache":
// /reviews/day3.qjl gives /reviews/day3_cache.
std::string ThumbnailCacheFolderOf(const std::string& anchor);

// "item_" + the zero-based row index + ".bin".
std::string RowThumbnailCacheFileName(uint64_t row);

// The row index a file name stands for ("item_" + 1 to 12 digits + ".bin",
// leading zeros allowed), or -1.
int64_t IsRowThumbnailCacheFileName(std::string_view name);

// Writes one row's file; the caller checks the stream afterwards.
void WriteRowThumbnailCacheFile(std::ostream& out, const std::string& media_path, const std::vector<float>& waveform,
                                const TimelinePictures& pictures, const TimelinePictureSizes& sizes);

// Reads a file of `size` bytes from the stream's position. Every count is
// checked against the bytes left before anything is read or allocated, so a
// short, torn or foreign file is refused (false) and a length field can never
// ask for more memory than the file holds. A refused record is partly filled;
// callers discard it. Bytes after the last layer are not examined.
bool ReadRowThumbnailCacheFile(std::istream& in, uint64_t size, RowThumbnailCacheRecord& record);

// A cheap fingerprint of what WriteRowThumbnailCacheFile would write (long
// value lists are sampled, not hashed whole). A file written from a row and
// read back gives the same value through RowThumbnailCacheRecordFingerprint:
// a load compares the two to learn that a row holds what its file does.
// Only compared within one process; never stored.
uint64_t RowThumbnailCacheFingerprint(const std::string& media_path, const std::vector<float>& waveform,
                                      const TimelinePictures& pictures, const TimelinePictureSizes& sizes);
uint64_t RowThumbnailCacheRecordFingerprint(const RowThumbnailCacheRecord& record);

// Mixes the value count (8 bytes) and, for a non-empty list, nine samples at
// indices floor(i * (n - 1) / 8), i = 0..8 (4 bytes each).
void MixSampledValues(uint64_t& fingerprint, const std::vector<float>& values);

namespace row_thumbnail_cache_detail {
// The size a frame's picture is written with, or null when only the frame
// number and three zeros go out (no size, a size not above 0 x 0, no values).
const std::pair<int32_t, int32_t>* WrittenPictureSize(const TimelinePictureSizes& sizes, int32_t layer, int32_t frame,
                                                      const std::vector<float>& picture);
}  // namespace row_thumbnail_cache_detail
