#pragma once
// The texts and small figures of the "Cache & Performance" tab: memory lines,
// the details card's values, the tier and RAM-limit helpers. No drawing here.
#include <array>
#include <cstdint>
#include <string>

inline constexpr double kInspectorGiB = 1024.0 * 1024.0 * 1024.0;

// The tooltip of the "Clear disk cache on exit" switch, in every layout that shows it.
inline constexpr const char* kClearDiskCacheOnExitTooltip =
    "When enabled (default), temporary cached frames are wiped on quitting.\n"
    "When disabled (persistent mode), cached frames are preserved across sessions.";

// Bytes as gigabytes with one decimal: "9.5".
std::string InspectorGigabytes(uint64_t bytes);

// The figures of the details card.
struct CacheInspectorDetailFacts {
    float ui_fps = 0.0f;
    uint64_t display_texture_bytes = 0;
    uint64_t recycled_bytes = 0, recycled_capacity = 0;
    uint64_t track_a_bytes = 0, track_b_bytes = 0;
    bool ab_compare = false;
    bool clip_known = false;
    int64_t clip_frames_in_ram = 0, clip_frame_count = 0;
    bool plan_known = false;
    int32_t plan_state = 0;  // 0 fits, 1 fits if fixed clips go lower, 2 does not fit, 3 clips not measured yet
    int32_t not_measured = 0;
    uint64_t need_bytes = 0, budget_bytes = 0;
    int32_t decode_threads = 0;
};

// "1,234,567"; negatives with a leading "-".
std::string FormatWithThousands(int64_t n);
// The count with thousands and "frame" or "frames" as it takes: "1 frame", "1,200 frames".
std::string CountedFrames(int64_t n);
// "Written 1 frame, skipped 3 cheaper to re-decode.": the disk cache's counts.
std::string DiskCacheCountsText(uint64_t written, uint64_t skipped);
// "Fits", "Fits if fixed clips go lower", "Does not fit, even at 1/8", "2 clips not measured yet".
std::string RamFitStateText(int32_t state, int32_t not_measured);
// The seven values of the details rows.
std::array<std::string, 7> CacheInspectorDetailTexts(const CacheInspectorDetailFacts& facts);

// "In effect: Smart RAM-Fit (Essential decides how clips decode)" while the
// Essential level overrides a different chosen tier; "" otherwise.
std::string DecodePolicyEffectText(bool essential_decides, int32_t tier_effective, int32_t tier_chosen);
// "Decoding at 1/2 resolution" and the like, from the effective tier and the scale in use.
std::string DecodeResolutionText(int32_t tier, float decode_scale);
// "Held at 9.5 GB: only 2.1 GB left free on the computer." and its second
// line, or "" when the cache is not held.
std::string HeldLineText(bool machine_known, bool held, uint64_t held_bytes, uint64_t free_bytes);
// The warning under the RAM limit row when the limit asks for more than the
// computer can give without swapping; "" otherwise.
std::string RamLimitWarningText(bool machine_known, int32_t limit_gb, int32_t max_gb, uint64_t free_bytes,
                                uint64_t resident_bytes);
// "Active display texture 7.9 MB · recycled buffers 0.12 / 1.00 GB · UI 60 fps".
std::string MemoryFooterText(uint64_t display_texture_bytes, uint64_t recycled_bytes, uint64_t recycled_capacity,
                             float ui_fps);
// The RAM limit the "-", "+" and "Auto" controls ask for (limits below 2 count as 1).
int32_t RamLimitStep(int32_t limit_gb, int32_t max_gb, int32_t step);
// "RAM 16 GB · preload off · look-ahead 48 · VRAM auto · disk cache off".
std::string CacheSettingsBriefText(int32_t ram_gb, bool preload, int32_t look_ahead, int32_t vram_cap_gb, bool disk_on,
                                   int32_t disk_gb);
