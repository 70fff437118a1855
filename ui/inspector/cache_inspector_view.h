#pragma once
// The inspector's "Cache & Performance" tab: how decoding keeps up with the
// clip on screen, which proxy tier it decodes at, where the player's memory
// goes, and the controls of the tier and the RAM limit. A pure view: it draws
// from the model and returns what the user asked for; the caller applies it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/inspector/cache_inspector_layout.h"
#include "ui/inspector/cache_inspector_texts.h"

// Slot order of the items the automation snapshot names.
enum CacheInspectorItem : int32_t {
    kCiClipTitle = 0,
    kCiHealth = 1,
    kCiDecodeA = 2,
    kCiDecodeB = 3,
    kCiNotices = 4,
    kCiCadence = 5,
    kCiResolution = 6,
    kCiTier = 7,
    kCiInEffect = 8,
    kCiMemoryTitle = 9,
    kCiMeterRam = 10,
    kCiMeterVram = 11,
    kCiMeterDisk = 12,
    kCiMemoryFree = 13,
    kCiMemoryComputer = 14,
    kCiMemoryHeld = 15,
    kCiMemoryLimit = 16,
    kCiMemoryLimitAuto = 17,
    kCiMemoryLimitMinus = 18,
    kCiMemoryLimitPlus = 19,
    kCiMemoryFooter = 20,
    kCiGlobalSettings = 21,
    kCiGlobalSummary = 22,
    kCiItemCount = 23,
};

// One track's decode-speed row: its label, value and timing bar.
struct CacheInspectorDecodeRow {
    std::string label;  // "Decode A", "Decode B"
    std::string value;
    std::string tooltip;
    float fraction = 0.0f;  // share of the frame budget used
    int32_t level = 3;      // 0 under 80 % of the budget, 1 up to it, 2 over, 3 no budget
};

// A line about the tier under the decode rows; line 1 is the "Last:" line.
struct CacheInspectorNotice {
    std::string text;
    int32_t kind = 3;  // 0 good, 1 warning, 2 bad, other plain
    int32_t line = 0;
};

struct CacheInspectorModel {
    float ui_scale = 1.0f;
    int32_t verdict = 3;  // 0 keeps up, 1 from RAM, 2 frames skipped, else nothing decoded
    std::string verdict_sentence;
    std::vector<CacheInspectorDecodeRow> decode_rows;  // track A, then track B while it decodes too
    std::vector<CacheInspectorNotice> notices;
    // The notice lines keep their height while such a line may come back, so
    // the card does not jump.
    bool keep_notice_line0 = false;
    bool keep_notice_line1 = false;
    std::string cadence;          // "Since the clip opened: ..."
    std::string cadence_tooltip;  // with the late tolerance and the display's rate
    bool row_valid = false;
    int32_t tier_chosen = 4;         // 0 full .. 3 eighth, 4 Smart RAM-Fit
    bool essential_decides = false;  // the Essential level decides how clips decode (Smart RAM-Fit)
    int32_t tier_effective = 4;      // 4 while the Essential level decides, else the chosen tier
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
    uint64_t disk_frames_skipped = 0;  // spills left out as cheaper to decode again
    bool machine_known = false;
    uint64_t free_bytes = 0;
    uint64_t total_bytes = 0;
    uint64_t player_resident_bytes = 0;
    // The RAM the cache may hold now, when the computer's free memory holds it
    // below its own limit.
    bool held = false;
    uint64_t held_bytes = 0;
    bool essential = false;  // the footer line of the memory card shows
    uint64_t display_texture_bytes = 0;
    uint64_t recycled_bytes = 0;
    uint64_t recycled_capacity = 0;
    float ui_fps = 0.0f;
    std::string settings_brief;  // the footer's summary of the workstation settings
    // The Complete level's two cards and their fold state.
    bool complete = false;
    bool settings_folded = false;
    bool details_folded = false;
    // Draws the workstation's cache settings inside the settings card (the
    // caller keeps the working copy and applies it); empty draws nothing.
    std::function<void()> draw_settings_page;
    std::array<std::string, 7> detail_values{};  // in the order of the details rows
};

using CacheInspectorRect = std::optional<std::array<float, 4>>;

struct CacheInspectorOutput {
    int32_t tier_pick = -1;       // a tier the user picked
    int32_t ram_limit_pick = -1;  // a RAM limit in GB the user asked for
    bool open_preferences = false;
    int32_t health = 3;
    bool tier_combo = false;  // the card was too narrow for the segments
    InspectorLayout layout;   // the fold level the tab was drawn at
    std::array<CacheInspectorRect, kCiItemCount> item_rects{};
    std::array<CacheInspectorRect, 5> tier_segment_rects{};
    std::array<CacheInspectorRect, 5> card_rects{};       // "clip", "memory", "global_settings", "settings", "details"
    std::array<CacheInspectorRect, 2> card_head_rects{};  // "settings", "details"
    int32_t card_toggle = -1;  // 3 the settings card's title was clicked, 4 the details card's
    std::array<CacheInspectorRect, 7> detail_rects{};
    std::vector<std::string> notices;  // the notice lines drawn
};

CacheInspectorOutput DrawCacheInspectorView(const CacheInspectorModel& model);
