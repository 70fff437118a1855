#pragma once
// The "Cache & Performance" tab's body on the classic theme: the clip's
// proxy tier, how decoding keeps up, the cache precision, the GPU decode
// switches, the RAM and VRAM limits, the look-ahead and the L2 disk cache.
// A pure view: it edits a copy of the settings and reports what changed.
#include <cstdint>
#include <string>

#include "settings/preference_values.h"

struct CacheInspectorModel;

struct ClassicCacheModel {
    PreferenceValues values;  // edited in place
    int32_t tier = 4;         // the clip's proxy tier, 0 full .. 3 eighth, 4 Smart RAM-Fit
    float proxy_scale = 1.0f;
    std::string decode_line;      // how decoding keeps up with the clip on screen
    bool high_bit_depth = false;  // the edited track's clip has more than 8 bits a channel
    bool clip_has_alpha = false;
    bool bptc = false;  // the card decodes BC6H
    int32_t machine_gb = 16;
    float vram_auto_gb = 0.0f;      // what Auto lets the ring hold now
    uint64_t vram_total_bytes = 0;  // the card's video memory; 0 unknown
    float interface_fps = 0.0f;
    double ram_used_gb = 0.0;
    double vram_used_mb = 0.0;
    double vram_budget_mb = 0.0;
    double disk_used_gb = 0.0;
    std::string disk_folder;
    uint64_t disk_written = 0;
    uint64_t disk_skipped = 0;
    double seconds_since_disk_cleared = -1.0;  // below 0: never cleared
};

struct ClassicCacheOutput {
    bool settings_changed = false;  // the values differ from what was shown
    int32_t tier_pick = -1;
    bool clear_disk_now = false;
};

// The meters' and the disk line's figures, from the themed inspector's model
// of the same frame: both looks show one set of measures.
void TakeThemedCacheFigures(ClassicCacheModel& model, const CacheInspectorModel& themed);

ClassicCacheOutput DrawClassicCacheTab(ClassicCacheModel& model, float scale);
