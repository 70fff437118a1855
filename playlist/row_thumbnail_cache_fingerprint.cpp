/*
 * Feeds one running FNV-1a value with the same sequence of fields from either of two sources: a
 * row's tables, or a record read back from a file. Both walks take the key, the waveform, the
 * layer count and then, for each layer, its id, thumbnail count and thumbnails. The order is part
 * of the result, so a field added to or moved in one walk must change in the other as well.
 */
#include <bit>

#include "foundation/fnv1a.h"
#include "playlist/row_thumbnail_cache_file.h"

namespace {

// A fixed start value of our own rather than the usual offset basis; the
// fingerprint never leaves the process, so only its stability within a run matters.
constexpr uint64_t kFingerprintStart = 0x14650fb0739d0383ull;

void MixU32(uint64_t& fingerprint, uint32_t value) { fingerprint = Fnv1aAppendUint32(fingerprint, value); }

void MixI32(uint64_t& fingerprint, int32_t value) { MixU32(fingerprint, static_cast<uint32_t>(value)); }

void MixCount(uint64_t& fingerprint, uint64_t count) { fingerprint = Fnv1aAppendUint64(fingerprint, count); }

// The length goes in ahead of the bytes, so where the key ends and the waveform begins is part of
// the value.
void MixKey(uint64_t& fingerprint, const std::string& key) {
    MixCount(fingerprint, key.size());
    fingerprint = Fnv1aAppendText(fingerprint, key);
}

void MixThumbnail(uint64_t& fingerprint, int32_t frame, int32_t width, int32_t height,
                  const std::vector<float>& pixels) {
    MixI32(fingerprint, frame);
    MixI32(fingerprint, width);
    MixI32(fingerprint, height);
    MixSampledValues(fingerprint, pixels);
}

}  // namespace

// Floats go in by their bits, so a NaN matches itself while 0.0 and -0.0 differ. With 100 values
// the indices are 0, 12, 24, 37, 49, 61, 74, 86 and 99; with one value, index 0 goes in nine
// times.
void MixSampledValues(uint64_t& fingerprint, const std::vector<float>& values) {
    const uint64_t n = values.size();
    MixCount(fingerprint, n);
    // For an empty list n - 1 would wrap round and there is no element to sample.
    if (n == 0) return;
    for (uint64_t i = 0; i <= 8; ++i) MixU32(fingerprint, std::bit_cast<uint32_t>(values[i * (n - 1) / 8]));
}

uint64_t RowThumbnailCacheFingerprint(const std::string& media_path, const std::vector<float>& waveform,
                                      const TimelinePictures& pictures, const TimelinePictureSizes& sizes) {
    static const std::vector<float> kNoPicture;
    uint64_t fingerprint = kFingerprintStart;
    MixKey(fingerprint, media_path);
    MixSampledValues(fingerprint, waveform);
    MixCount(fingerprint, pictures.size());
    for (const auto& [layer, frames] : pictures) {
        MixI32(fingerprint, layer);
        MixCount(fingerprint, frames.size());
        for (const auto& [frame, picture] : frames) {
            // What the writer puts in the file, so a read-back file fingerprints the same.
            const auto* size = row_thumbnail_cache_detail::WrittenPictureSize(sizes, layer, frame, picture);
            if (size == nullptr) {
                MixThumbnail(fingerprint, frame, 0, 0, kNoPicture);
            } else {
                MixThumbnail(fingerprint, frame, size->first, size->second, picture);
            }
        }
    }
    return fingerprint;
}

// File order matches the other walk because the maps there iterate in ascending order.
uint64_t RowThumbnailCacheRecordFingerprint(const RowThumbnailCacheRecord& record) {
    uint64_t fingerprint = kFingerprintStart;
    MixKey(fingerprint, record.key);
    MixSampledValues(fingerprint, record.waveform);
    MixCount(fingerprint, record.layers.size());
    for (const RowThumbnailCacheLayer& layer : record.layers) {
        MixI32(fingerprint, layer.layer_id);
        MixCount(fingerprint, layer.thumbnails.size());
        for (const RowThumbnailCacheThumbnail& thumbnail : layer.thumbnails) {
            MixThumbnail(fingerprint, thumbnail.frame, thumbnail.width, thumbnail.height, thumbnail.pixels);
        }
    }
    return fingerprint;
}
