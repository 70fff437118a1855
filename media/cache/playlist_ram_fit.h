#pragma once
// Whether the whole playlist's frames fit the RAM budget, and in which order a
// clip's cached frames are let go when the cache must free bytes. Pure: sizes
// come from the caller, no clip is opened here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One playlist row as the RAM fit weighs it.
struct RamFitClip {
    int32_t width = 0;  // full picture; 0 or less when its size is unknown
    int32_t height = 0;
    int32_t bytes_per_pixel = 0;
    int32_t frame_count = 0;
    bool video = false;
    double duration = 0.0;   // seconds
    int32_t proxy_tier = 4;  // 0..3 fixed tiers (1, 1/2, 1/4, 1/8); above 3 the smart tier
};

// Verdicts of PlaylistRamFit.
inline constexpr int32_t kRamFitFits = 0;
inline constexpr int32_t kRamFitFitsAtSuggestedTier = 1;
inline constexpr int32_t kRamFitDoesNotFit = 2;
inline constexpr int32_t kRamFitFitsAsMeasured = 3;

// Videos longer than this play from disk and stay out of the RAM fit.
inline constexpr double kRamFitStreamedSeconds = 120.0;

struct PlaylistRamFit {
    int32_t ceiling = 0;  // pixels; 0 means no ceiling
    float base_scale = 1.0f;
    std::vector<float> scales;   // per clip, the scale it weighs at
    std::vector<int64_t> bytes;  // per clip
    std::vector<bool> streamed;
    std::vector<bool> measured;
    uint64_t total = 0;
    uint64_t budget = 0;
    int32_t verdict = kRamFitFits;
    float suggested_tier = 0.0f;  // the scale for kRamFitFitsAtSuggestedTier, else 0
    int32_t not_measured = 0;     // clips neither measured nor streamed
};

// The bytes of a clip's frames at a scale (each side at least one pixel); 0
// while its size, length or pixel depth is unknown.
int64_t RamFitClipBytesAt(const RamFitClip& clip, float scale);

// Weighs every clip at the tier it will be decoded at (the smart tier follows
// the screen of `screen_width` x `screen_height`) against `budget` bytes.
PlaylistRamFit ComputePlaylistRamFit(const std::vector<RamFitClip>& clips, uint64_t budget, int32_t screen_width,
                                     int32_t screen_height);

// One cached frame of a clip.
struct CachedFrameEntry {
    int32_t frame = 0;
    int32_t layer = 0;
    int64_t bytes = 0;
};

// Indexes into `entries` in dropping order: the frames playback reaches last
// go first, taken until at least `bytes_to_free` bytes are covered.
std::vector<std::size_t> CachedFramesToDrop(const std::vector<CachedFrameEntry>& entries, int32_t playhead,
                                            int32_t cycle_length, bool reverse, int64_t bytes_to_free);

// What the RAM fit knows of one row, as the media panel reads it.
struct RowRamFitFacts {
    bool valid = false;     // false when the row's path is unknown to the fit
    bool smart = false;     // the tier was chosen by Smart RAM-Fit
    bool streamed = false;  // a long video played from disk
    bool measured = false;
    int32_t tier = 0;         // 0..3 for 1/1, 1/2, 1/4, 1/8
    uint64_t weight = 0;      // bytes
    int32_t frames_held = 0;  // frames of the row held in RAM
};

// The fill state of a row: 0 every frame in RAM, 1 partly, 2 streamed,
// 3 heavier than the available RAM, 4 not measured. `available` 0 is unknown.
int32_t RowRamState(bool measured, bool streamed, uint64_t weight, uint64_t available, int32_t frames_held,
                    int32_t frame_count);

// The tooltip of a fill state's dot.
const char* RowRamStateLegend(int32_t kind);

// "%.0f MB" below 1 GiB, else "%.1f GB".
std::string ByteSizeText(uint64_t bytes);

// "1/1", "1/2", "1/4", "1/8" for tiers 0..3, "?" otherwise.
const char* ProxyTierText(int32_t tier);
