#pragma once
// Fingerprints that tell whether a row's notes or drawings changed without
// keeping copies of them. FrameDrawingsFingerprint is stored in tracker
// records and outlives the run, so its bytes are fixed; RowReviewFingerprint
// only lives in memory and is compared for equality.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/frame_annotations.h"

struct PlaylistItem;

inline constexpr uint64_t kChangeFingerprintSeed = 0x14650fb0739d0383ull;

using FrameDrawingsMap = std::unordered_map<int32_t, FrameAnnotations>;

// The frames whose stroke list is not empty, ascending.
std::vector<int32_t> DrawnFrameNumbers(const FrameDrawingsMap& drawings);

// The key text, then each drawn frame's number and its strokes' look, kind,
// track, text and point positions (not their pressure).
uint64_t FrameDrawingsFingerprint(std::string_view key, const FrameDrawingsMap& drawings);

// 16 lower-case hexadecimal digits, most significant first.
std::string FingerprintHex(uint64_t value);

struct RowReviewPrint {
    std::string path;
    int32_t status = 0;
    uint64_t notes_hash = 0;
    uint64_t drawings_hash = 0;
    bool operator==(const RowReviewPrint&) const = default;
};

// What the review-change events compare: the path, the status, the committed
// notes and the drawings (coordinates to 0.00001, look to 0.001).
RowReviewPrint RowReviewFingerprint(const PlaylistItem& row);
