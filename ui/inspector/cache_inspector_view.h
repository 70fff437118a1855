#pragma once
// The inspector's "Cache & Performance" tab: how decoding keeps up with the
// clip on screen, which proxy tier it decodes at, where the player's memory
// goes, and the controls of the tier and the RAM limit. A pure view: it draws
// from the model and returns what the user asked for; the caller applies it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Slot order of the items the automation snapshot names.
enum CacheInspectorItem : int32_t {
    kCiClipTitle = 0,
    kCiHealth = 1,
    kCiResolution = 6,
    kCiTier = 7,
    kCiInEffect = 8,
    kCiMemoryTitle = 9,
    kCiMeterRam = 10,
    kCiMeterVram = 11,
    kCiMeterDisk = 12,
    kCiMemoryFree = 13,
    kCiMemoryComputer = 14,
    kCiMemoryLimit = 16,
    kCiMemoryLimitAuto = 17,
    kCiMemoryLimitMinus = 18,
    kCiMemoryLimitPlus = 19,
    kCiGlobalSettings = 21,
    kCiGlobalSummary = 22,
    kCiItemCount = 23,
};

struct CacheInspectorModel {
    float ui_scale = 1.0f;
    int32_t verdict = 3;  // 0 keeps up, 1 from RAM, 2 frames skipped, else nothing decoded
    std::string verdict_sentence;
    bool row_valid = false;
    int32_t tier_chosen = 4;  // 0 full .. 3 eighth, 4 Smart RAM-Fit
    float decode_scale = 1.0f;
    uint64_t cache_bytes = 0;
    uint64_t track_b_bytes = 0;  // counted only with an A/B comparison
    bool ab_compare = false;
    int32_t ram_limit_gb = 16;
    int32_t ram_limit_max_gb = 16;
    uint64_t vram_used_bytes = 0;
    uint64_t vram_budget_bytes = 0;
    bool disk_cache_on = false;
    uint64_t disk_used_bytes = 0;
    int32_t disk_limit_gb = 0;
    uint64_t disk_frames_written = 0;
    bool machine_known = false;
    uint64_t free_bytes = 0;
    uint64_t total_bytes = 0;
    uint64_t player_resident_bytes = 0;
    std::string settings_brief;  // the footer's summary of the workstation settings
};

using CacheInspectorRect = std::optional<std::array<float, 4>>;

struct CacheInspectorOutput {
    int32_t tier_pick = -1;       // a tier the user picked
    int32_t ram_limit_pick = -1;  // a RAM limit in GB the user asked for
    bool open_preferences = false;
    int32_t health = 3;
    bool tier_combo = false;  // the card was too narrow for the segments
    std::array<CacheInspectorRect, kCiItemCount> item_rects{};
    std::array<CacheInspectorRect, 5> tier_segment_rects{};
    std::array<CacheInspectorRect, 5> card_rects{};  // "clip", "memory", "global_settings", "settings", "details"
};

// "Decoding keeps up" and the other three pill words.
const char* CacheHealthWord(int32_t verdict);
// "Decoding at 1/2 resolution" and the like, from the effective tier and the scale in use.
std::string DecodeResolutionText(int32_t tier, float decode_scale);
// The RAM limit the "-", "+" and "Auto" controls ask for (limits below 2 count as 1).
int32_t RamLimitStep(int32_t limit_gb, int32_t max_gb, int32_t step);
// "RAM 16 GB · preload off · look-ahead 48 · VRAM auto · disk cache off".
std::string CacheSettingsBriefText(int32_t ram_gb, bool preload, int32_t look_ahead, int32_t vram_cap_gb, bool disk_on,
                                   int32_t disk_gb);

CacheInspectorOutput DrawCacheInspectorView(const CacheInspectorModel& model);
