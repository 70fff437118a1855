#pragma once
// The memory and decoding settings as rows, drawn the same way by the
// Preferences window's Memory page and by the inspector's Cache &
// Performance tab. Each row edits one field of the working copy and returns
// true when the user changed it.
#include <cstdint>
#include <functional>

#include "settings/preference_values.h"

struct CacheRowsContext {
    int32_t hard_ceiling_gb = 16;   // 80 % of the machine's RAM, whole GiB
    uint64_t vram_auto_bytes = 0;   // what Auto lets the VRAM ring hold now
    uint64_t vram_total_bytes = 0;  // the card's video memory; 0 unknown
    bool high_bit_depth = false;    // the editing track's clip has more than 8 bits
    bool has_alpha = false;         // the editing track's clip has alpha
    float scale = 1.0f;
    std::function<void(const char*)> mark;  // registers a label with a search
};

bool RamLimitRow(const CacheRowsContext& c, PreferenceValues& v);
bool PreloadRow(const CacheRowsContext& c, PreferenceValues& v);
bool LookAheadRow(const CacheRowsContext& c, PreferenceValues& v);
bool HardwareDecodeRow(const CacheRowsContext& c, PreferenceValues& v);
bool CachePrecisionRow(const CacheRowsContext& c, PreferenceValues& v);
bool EightBitSavingRow(const CacheRowsContext& c, PreferenceValues& v);
bool SlowDecodeRow(const CacheRowsContext& c, PreferenceValues& v);
bool LoadAlphaRow(const CacheRowsContext& c, PreferenceValues& v);
bool VramRingLimitRow(const CacheRowsContext& c, PreferenceValues& v);
// All nine in their order with a gap after each; true when any changed.
bool DrawCacheSettingsRows(const CacheRowsContext& c, PreferenceValues& v);
