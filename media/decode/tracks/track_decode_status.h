#pragma once
// Each track's decode status: a status word and a detail word that the main
// loop and the decode threads both read and write, so each is one atomic
// 32-bit value written whole. The codes belong to playback and decoding.
#include <array>
#include <atomic>
#include <cstdint>

struct TrackDecodeStatusWords {
    std::atomic<uint32_t> status{0};
    std::atomic<uint32_t> detail{0};
};

inline constexpr int32_t kDecodeStatusTrackA = 1;
inline constexpr int32_t kDecodeStatusTrackB = 2;
// What the main loop sets track A to while it plays.
inline constexpr uint32_t kDecodeStatusPlaying = 6;

// The status array, track A at index 0 and track B at index 1.
std::array<TrackDecodeStatusWords, 2>& TrackDecodeStatuses();

// Stores the status and detail of track 1 (A) or 2 (B); any other track is
// ignored.
void SetTrackDecodeStatus(int32_t track, uint32_t status, uint32_t detail);
