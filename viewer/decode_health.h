#pragma once
// Whether decoding keeps up with the playback rate, as every place that tells
// the user reads it (the heads-up note, the cache inspector's meters and
// sentences, automation): one snapshot of the published figures, its verdict,
// and the texts built from it. Pure; the caller captures the figures.
#include <cstdint>
#include <string>
#include <vector>

struct DecodeTrackHealth {
    bool valid = false;  // measured recently; false while frames come from RAM or playback is paused
    float scale = 1.0f;
    int32_t samples = 0;
    double ms_per_frame = 0.0;
    double ms_per_call = 0.0;
    double newest_age_seconds = 0.0;
};

struct DecodeHealth {
    DecodeTrackHealth track_a;
    DecodeTrackHealth track_b;
    bool compare_on = false;
    double fps = 0.0;
    bool too_slow = false;
    bool frames_skipped = false;
    bool rule_active = false;
    bool filling = false;  // the playlist fits RAM: the clip fills the cache and the tiers leave it alone
    float tier_cap = 1.0f;
    float base_scale = 1.0f;
    bool lowering_off = false;
    std::string last_change_notice;
    double seconds_since_change = -1.0;
    uint64_t frames_due = 0;
    uint64_t late_frames = 0;
    uint64_t lost_frames = 0;
    double longest_loop_ms = 0.0;
};

// 0 keeps up, 1 slower but the frames on screen come from RAM, 2 too slow
// and frames are skipped, 3 nothing measured.
int32_t DecodeVerdict(const DecodeHealth& health);
// "Decoding keeps up with 24 fps." and the other three sentences.
std::string DecodeVerdictSentence(int32_t verdict, double fps);

// "%.3f" without trailing zeros or point: 24, 23.976, 29.97.
std::string FpsText(double fps);
// Not finite or negative counts as 0; "%.0f" from 99.95 up, else "%.1f"
// with a trailing ".0" dropped from texts longer than two characters.
std::string FormatMs(double ms);

// "12.5 ms / frame · budget 41.7 ms · at 1/2", or the idle text.
std::string DecodeMeterValueText(const DecodeTrackHealth& track, double fps);

struct DecodeMeterRow {
    std::string label;
    std::string value;
    std::string tooltip;
    float fraction = 0.0f;
    int32_t level = 3;  // 0 under 80 % of the budget, 1 up to it, 2 over, 3 no budget
    bool valid = false;
};
DecodeMeterRow MakeDecodeMeterRow(bool track_b, const DecodeTrackHealth& track, double fps);

// The automatic tier runs below the clip's own scale.
bool DecodeTierLowered(const DecodeHealth& health);

// The heads-up line; `warn` when frames are skipped or the tier was lowered.
std::string DecodeHudText(const DecodeHealth& health, bool& warn);

struct DecodeTierNote {
    std::string text;
    int32_t kind = 3;   // 1 the "lowered" line, 3 the others
    bool last = false;  // the "Last:" line
};
std::vector<DecodeTierNote> DecodeTierNotes(const DecodeHealth& health);

// "Since the clip opened: 1,234 due · 5 late · 0 lost · longest loop 40 ms".
std::string PlaybackSinceOpenText(uint64_t due, uint64_t late, uint64_t lost, double longest_ms);
