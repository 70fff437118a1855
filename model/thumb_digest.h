#pragma once
// The fingerprint of uploaded thumbnail pixels, reported by the automation
// command "dump-thumbnails" so that scripts can tell pictures apart.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

struct ThumbDigest {
    // Deliberately not the standard FNV-1a offset basis (14695981039346656037):
    // fingerprints are compared across runs and versions, so the start value
    // must never change.
    static constexpr uint64_t kStartHash = 1469598103934665603ULL;

    uint64_t hash = kStartHash;
    double sum_r = 0.0;
    double sum_g = 0.0;
    double sum_b = 0.0;
    uint64_t pixel_count = 0;

    // Folds one upload into the digest: the key (texture or slot), the width
    // and the height (four bytes each, least significant first), then every
    // byte of the RGBA8 pixels; adds their red, green and blue bytes to the sums.
    // Nothing happens for null pixels or a size without area.
    void Add(uint32_t key, const uint8_t* pixels, int32_t width, int32_t height);

    // [mean red, mean green, mean blue], or three zeros when nothing was added.
    nlohmann::json MeanRgb() const;
};
