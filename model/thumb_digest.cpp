/*
 * Hashes uploaded pixels one after another and keeps running colour sums, so the hash depends on
 * the order of the Add calls and larger pictures weigh more in the mean.
 */
#include "model/thumb_digest.h"

#include <cstddef>

#include <nlohmann/json.hpp>

#include "foundation/fnv1a.h"

void ThumbDigest::Add(uint32_t key, const uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    hash = Fnv1aAppendUint32(hash, key);
    hash = Fnv1aAppendUint32(hash, static_cast<uint32_t>(width));
    hash = Fnv1aAppendUint32(hash, static_cast<uint32_t>(height));
    // The caller's buffer must hold this many bytes, 16 for a 2x2 picture; alpha counts in the
    // hash only.
    const size_t bytes = static_cast<size_t>(count) * 4;
    hash = Fnv1aAppend(hash, pixels, bytes);
    for (size_t i = 0; i < bytes; i += 4) {
        sum_r += pixels[i];
        sum_g += pixels[i + 1];
        sum_b += pixels[i + 2];
    }
    pixel_count += count;
}

nlohmann::json ThumbDigest::MeanRgb() const {
    if (pixel_count == 0) return nlohmann::json::array({0.0, 0.0, 0.0});
    const double n = static_cast<double>(pixel_count);
    return nlohmann::json::array({sum_r / n, sum_g / n, sum_b / n});
}
