/*
 * Hashes drawings in two separate ways whose results cannot be compared with each other.
 * FrameDrawingsFingerprint feeds exact float bits to FNV-1a, while RowReviewFingerprint mixes
 * rounded numbers through Combine. Both visit frames by way of DrawnFrameNumbers, because an
 * unordered map has no fixed order and equal drawings could otherwise hash differently.
 */
#include "model/change_fingerprints.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/fnv1a.h"
#include "model/playlist_item.h"

namespace {

// Takes the bits as they are, so the smallest change of a value shows, and 0.0 differs from -0.0.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The old hash is shifted into the sum, so the order of the values matters as well as the values.
uint64_t Combine(uint64_t hash, int64_t value) {
    return hash ^ (static_cast<uint64_t>(value) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
}

// Rounded to the nearest integer, halves away from zero, kept as 32 bits.
int32_t Rounded32(double value) { return static_cast<int32_t>(static_cast<int64_t>(std::llround(value))); }

uint64_t StrokePrint(uint64_t hash, const Stroke& stroke) {
    // Two kinds in one number: type 2 with shape 3 gives 65. Types stay apart while shape types
    // lie in 0 to 30.
    hash = Combine(hash, static_cast<int64_t>(stroke.type) * 31 + stroke.shape_type);
    // The count goes in ahead of the points, marking where they end and the look values begin.
    hash = Combine(hash, static_cast<int64_t>(stroke.points.size()));
    for (const StrokePoint& point : stroke.points) {
        // 0.25 becomes 25000, and 0.123456 becomes 12346.
        hash = Combine(hash, Rounded32(static_cast<double>(point.x) * 100000.0));
        hash = Combine(hash, Rounded32(static_cast<double>(point.y) * 100000.0));
    }
    for (const float look :
         {stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3], stroke.size, stroke.feather})
        hash = Combine(hash, Rounded32(look * 1000.0f));
    hash = Combine(hash, stroke.track);
    return Fnv1aAppendText(hash, stroke.text);
}

}  // namespace

std::vector<int32_t> DrawnFrameNumbers(const FrameDrawingsMap& drawings) {
    std::vector<int32_t> frames;
    // Frames left with no strokes are skipped, so erasing a frame's last stroke gives the same
    // print as never having drawn on it.
    for (const auto& [frame, annotations] : drawings)
        if (!annotations.strokes.empty()) frames.push_back(frame);
    std::sort(frames.begin(), frames.end());
    return frames;
}

uint64_t FrameDrawingsFingerprint(std::string_view key, const FrameDrawingsMap& drawings) {
    uint64_t hash = Fnv1aAppendText(kChangeFingerprintSeed, key);
    for (const int32_t frame : DrawnFrameNumbers(drawings)) {
        hash = Fnv1aAppendUint32(hash, static_cast<uint32_t>(frame));
        for (const Stroke& stroke : drawings.at(frame).strokes) {
            // The order of these fields is part of the stored value; moving one would make
            // unchanged drawings look changed.
            for (const float value :
                 {stroke.size, stroke.feather, stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3]})
                hash = Fnv1aAppendUint32(hash, FloatBits(value));
            for (const int32_t value : {stroke.type, stroke.shape_type, stroke.track})
                hash = Fnv1aAppendUint32(hash, static_cast<uint32_t>(value));
            hash = Fnv1aAppendText(hash, stroke.text);
            for (const StrokePoint& point : stroke.points) {
                hash = Fnv1aAppendUint32(hash, FloatBits(point.x));
                hash = Fnv1aAppendUint32(hash, FloatBits(point.y));
            }
        }
    }
    return hash;
}

std::string FingerprintHex(uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, taking the lowest four bits each time: 0x1f gives fourteen zeros, then
    // "1f".
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    return text;
}

RowReviewPrint RowReviewFingerprint(const PlaylistItem& row) {
    RowReviewPrint print;
    print.path = row.path;
    print.status = row.status;
    print.notes_hash = Fnv1aAppendText(kChangeFingerprintSeed, row.notes);
    uint64_t hash = kChangeFingerprintSeed;
    for (const int32_t frame : DrawnFrameNumbers(row.annotations)) {
        hash = Combine(hash, frame);
        for (const Stroke& stroke : row.annotations.at(frame).strokes) hash = StrokePrint(hash, stroke);
    }
    print.drawings_hash = hash;
    return print;
}
