/*
 * Turns a DecodeHealth snapshot into a verdict number, meter rows and the texts shown to the user.
 * Nothing is kept between calls, so texts built from one snapshot agree on its figures.
 * DecodeVerdict picks the case and DecodeVerdictSentence words it, while the heads-up line and the
 * tier notes share the Lowered test.
 */
#include "viewer/decode_health.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "playback/timecode/timecode_texts.h"

namespace {

constexpr const char* kMiddleDot = " \u00B7 ";
constexpr const char* kIdleText = "nothing being decoded (in RAM, or paused)";

// The time one frame may take, 40 ms at 25 fps; 0 means that there is no budget.
double BudgetMs(double fps) { return fps > 0.0 ? 1000.0 / fps : 0.0; }

// The margin of 0.001 keeps float rounding between two equal scales from counting as lowered.
// Without an active rule the cap is ignored.
bool Lowered(const DecodeHealth& health) { return health.rule_active && health.tier_cap < health.base_scale - 0.001f; }

// `format` must take exactly one double; output past 63 characters is cut.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Inserting from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then at
// 1. The index is signed because a two-digit count starts at -1 and must skip the loop.
std::string GroupedCount(uint64_t count) {
    std::string digits = std::to_string(count);
    for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

}  // namespace

int32_t DecodeVerdict(const DecodeHealth& health) {
    // Track B has a say only while comparing; it can then give the verdict alone when A is not
    // measured.
    const bool b_counts = health.compare_on && health.track_b.valid;
    if (!health.track_a.valid && !b_counts) return 3;
    // The order ranks the cases: skipped frames win over slowness, and the snapshot's own flag
    // comes before the measured times. At 25 fps, 40 ms still keeps up and 41 ms gives 1.
    if (health.frames_skipped) return 2;
    if (health.too_slow) return 1;
    const double budget = BudgetMs(health.fps);
    if (health.track_a.valid && health.fps > 0.0 && health.track_a.ms_per_frame > budget) return 1;
    if (b_counts && health.fps > 0.0 && health.track_b.ms_per_frame > budget) return 1;
    return 0;
}

std::string DecodeVerdictSentence(int32_t verdict, double fps) {
    const std::string rate = FpsText(fps);
    switch (verdict) {
        case 0: return "Decoding keeps up with " + rate + " fps.";
        case 1: return "Slower than " + rate + " fps, but the frames on screen come from RAM.";
        case 2: return "Too slow for " + rate + " fps: frames are being skipped.";
        default: return "Nothing being decoded (in RAM, or paused).";
    }
}

std::string FpsText(double fps) {
    // The printed point ends the stripping, so 30.000 becomes "30." and then "30", with the zero
    // of 30 itself kept.
    std::string text = Printed("%.3f", fps);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string FormatMs(double ms) {
    if (!std::isfinite(ms) || ms < 0.0) ms = 0.0;
    // From 99.95 one decimal would round up to 100.0, so the decimals are dropped there; 99.94
    // still prints as 99.9.
    if (ms >= 99.95) return Printed("%.0f", ms);
    std::string text = Printed("%.1f", ms);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

std::string DecodeMeterValueText(const DecodeTrackHealth& track, double fps) {
    if (!track.valid) return kIdleText;
    std::string text = FormatMs(track.ms_per_frame) + " ms / frame";
    if (fps > 0.0) text += std::string(kMiddleDot) + "budget " + FormatMs(1000.0 / fps) + " ms";
    return text + kMiddleDot + "at " + ProxyTierLabel(track.scale);
}

DecodeMeterRow MakeDecodeMeterRow(bool track_b, const DecodeTrackHealth& track, double fps) {
    DecodeMeterRow row;
    row.label = track_b ? "Decode B" : "Decode A";
    row.value = DecodeMeterValueText(track, fps);
    row.valid = track.valid;
    // An unmeasured track keeps the idle text, level 3, an empty bar and no tooltip.
    if (!track.valid) return row;
    const double budget = BudgetMs(fps);
    // Without a usable budget the row stays valid with its text and tooltip, but keeps level 3 and
    // an empty bar.
    if (budget > 0.0 && std::isfinite(budget)) {
        const double ms = std::isfinite(track.ms_per_frame) && track.ms_per_frame > 0.0 ? track.ms_per_frame : 0.0;
        // The level is taken from the unclamped ratio, since a full bar cannot tell reaching the
        // budget from passing it. At 25 fps, 34 ms gives 0.85 and level 1, while 50 ms gives a
        // full bar and level 2.
        const double ratio = ms / budget;
        row.fraction = static_cast<float>(std::clamp(ratio, 0.0, 1.0));
        row.level = ratio > 1.0 ? 2 : ratio >= 0.8 ? 1 : 0;
    }
    char tooltip[512];
    std::snprintf(tooltip, sizeof tooltip,
                  "Wall-clock decode time per frame over the last seconds (%d frames),\n"
                  "all decoders of the clip together; %.1f ms per decode call on average.\n"
                  "Above the budget, the player cannot keep %s fps and skips frames.",
                  track.samples, track.ms_per_call, FpsText(fps).c_str());
    row.tooltip = tooltip;
    return row;
}

bool DecodeTierLowered(const DecodeHealth& health) { return Lowered(health); }

std::string DecodeHudText(const DecodeHealth& health, bool& warn) {
    const bool lowered = Lowered(health);
    const DecodeTrackHealth& a = health.track_a;
    const DecodeTrackHealth& b = health.track_b;
    // B is taken when it is the one measured track or the slower of two.
    const double slower = b.valid && (!a.valid || b.ms_per_frame > a.ms_per_frame) ? b.ms_per_frame : a.ms_per_frame;
    std::string text;
    if (health.too_slow) {
        text = Printed("Decode %.0f ms/frame", slower);
    } else if (a.valid) {
        text = Printed("Decode %.0f ms/frame", a.ms_per_frame);
    }
    if (health.frames_skipped) text += ", too slow for " + FpsText(health.fps) + " fps";
    if (lowered) {
        if (!text.empty()) text += " - ";
        text += "lowered to " + ProxyTierLabel(std::min(health.tier_cap, health.base_scale)) + " (Auto)";
    }
    // Written on every call, so the caller's earlier value does not linger; a plain decode time
    // alone does not warn.
    warn = !text.empty() && (health.frames_skipped || lowered);
    return text;
}

std::vector<DecodeTierNote> DecodeTierNotes(const DecodeHealth& health) {
    std::vector<DecodeTierNote> notes;
    if (Lowered(health)) {
        notes.push_back({"Lowered to " + ProxyTierLabel(std::min(health.tier_cap, health.base_scale)) +
                             " for speed (Smart RAM-Fit: " + ProxyTierLabel(health.base_scale) + ")",
                         1, false});
    } else if (health.frames_skipped && health.lowering_off) {
        notes.push_back({"Lowering the tier when too slow is Off (Preferences > Cache & Performance).", 3, false});
    }
    // The default age of -1 suppresses this note, while a change 0 seconds ago still shows.
    if (health.seconds_since_change >= 0.0 && !health.last_change_notice.empty()) {
        notes.push_back(
            {"Last: " + health.last_change_notice + Printed(" (%.0f s ago)", health.seconds_since_change), 3, true});
    }
    return notes;
}

std::string PlaybackSinceOpenText(uint64_t due, uint64_t late, uint64_t lost, double longest_ms) {
    return "Since the clip opened: " + GroupedCount(due) + " due" + kMiddleDot + GroupedCount(late) + " late" +
           kMiddleDot + GroupedCount(lost) + " lost" + kMiddleDot + "longest loop " +
           Printed("%.0f", std::max(longest_ms, 0.0)) + " ms";
}
