/*
 * Turns the tab's plain figures into the strings it shows. The functions keep no state; an empty
 * string means that the line has nothing to say. Counts go through FormatWithThousands and most
 * memory sizes through InspectorGigabytes, so the cards write their numbers alike.
 */
#include "ui/inspector/cache_inspector_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string InspectorGigabytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kInspectorGiB);
    return text;
}

std::string DecodePolicyEffectText(bool essential_decides, int32_t tier_effective, int32_t tier_chosen) {
    static constexpr const char* kNames[5] = {"1/1", "1/2", "1/4", "1/8", "Smart RAM-Fit"};
    const auto name = [](int32_t tier) { return kNames[std::clamp(tier, 0, 4)]; };
    // The tiers are compared by name after clamping, so 4 and 7 both read as Smart RAM-Fit and
    // give no text. Wrapping one side in std::string compares the characters rather than the
    // pointers.
    if (!essential_decides || std::string(name(tier_effective)) == name(tier_chosen)) return "";
    return std::string("In effect: ") + name(tier_effective) + " (Essential decides how clips decode)";
}

std::string DecodeResolutionText(int32_t tier, float decode_scale) {
    std::string text = "Decode resolution";
    // Tiers below 4 get the bare label. For the others the scale picks the word, and the last
    // return takes whatever matched nothing: 0.495 reads as half res, 0.3 as eighth res.
    if (tier < 4) return text;
    text += " · Smart active: ";
    if (decode_scale >= 0.99f) return text + "full res";
    if (std::fabs(decode_scale - 0.5f) <= 0.01f) return text + "half res";
    if (std::fabs(decode_scale - 0.25f) <= 0.01f) return text + "quarter res";
    return text + "eighth res";
}

std::string HeldLineText(bool machine_known, bool held, uint64_t held_bytes, uint64_t free_bytes) {
    if (!machine_known || !held || held_bytes == 0) return "";
    return "Held at " + InspectorGigabytes(held_bytes) + " GB: only " + InspectorGigabytes(free_bytes) +
           " GB left free on the computer.\nClose other apps to give the player more.";
}

std::string RamLimitWarningText(bool machine_known, int32_t limit_gb, int32_t max_gb, uint64_t free_bytes,
                                uint64_t resident_bytes) {
    // A limit at or above the maximum is the Auto setting, which gets no warning.
    if (!machine_known || limit_gb >= max_gb) return "";
    const double limit = std::max(limit_gb, 1) * kInspectorGiB;
    // What the player already holds counts as available to it. A 16 GB limit with 6 GB free and 8
    // GB resident warns, since 16 > 14; with 10 GB resident it does not.
    if (limit <= static_cast<double>(free_bytes) + static_cast<double>(resident_bytes)) return "";
    return "Windows will use the disk: slower, may crash.";
}

std::string MemoryFooterText(uint64_t display_texture_bytes, uint64_t recycled_bytes, uint64_t recycled_capacity,
                             float ui_fps) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Active display texture %.1f MB \xC2\xB7 recycled buffers %.2f / %.2f GB \xC2\xB7 UI %.0f fps",
                  static_cast<double>(display_texture_bytes) / (1024.0 * 1024.0),
                  static_cast<double>(recycled_bytes) / kInspectorGiB,
                  static_cast<double>(recycled_capacity) / kInspectorGiB, std::max(static_cast<double>(ui_fps), 0.0));
    return text;
}

std::string CountedFrames(int64_t n) { return FormatWithThousands(n) + (n == 1 ? " frame" : " frames"); }

std::string DiskCacheCountsText(uint64_t written, uint64_t skipped) {
    return "Written " + CountedFrames(static_cast<int64_t>(written)) + ", skipped " +
           FormatWithThousands(static_cast<int64_t>(skipped)) + " cheaper to re-decode.";
}

std::string FormatWithThousands(int64_t n) {
    const bool negative = n < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
    // whose signed negation would overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(magnitude), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567
        // before index 1 (six left) and index 4 (three left). The test on i keeps 123 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return negative ? "-" + text : text;
}

std::string RamFitStateText(int32_t state, int32_t not_measured) {
    switch (state) {
        case 0: return "Fits";
        case 1: return "Fits if fixed clips go lower";
        case 2: return "Does not fit, even at 1/8";
        default: {
            const int32_t k = std::max(not_measured, 0);
            return std::to_string(k) + (k == 1 ? " clip" : " clips") + " not measured yet";
        }
    }
}

// The order of the values is the order of the row labels in the view's DetailsCard; change both
// together.
std::array<std::string, 7> CacheInspectorDetailTexts(const CacheInspectorDetailFacts& f) {
    std::array<std::string, 7> values;
    char text[96];
    std::snprintf(text, sizeof text, "%.0f fps", std::max(static_cast<double>(f.ui_fps), 0.0));
    values[0] = text;
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(f.display_texture_bytes) / (1024.0 * 1024.0));
    values[1] = text;
    std::snprintf(text, sizeof text, "%.2f / %.2f GB", static_cast<double>(f.recycled_bytes) / kInspectorGiB,
                  static_cast<double>(f.recycled_capacity) / kInspectorGiB);
    values[2] = text;
    values[3] = "A " + InspectorGigabytes(f.track_a_bytes) + " GB";
    if (f.ab_compare) values[3] += " \xC2\xB7 B " + InspectorGigabytes(f.track_b_bytes) + " GB";
    if (!f.clip_known) {
        values[4] = "No clip on screen";
    } else if (f.clip_frame_count > 0) {
        // Clamping keeps the share within 0 to 100 %. The integer division rounds down, so 999 of
        // 1000 frames shows 99 %, and 100 % appears only when every frame is in RAM.
        const int64_t c = std::clamp<int64_t>(f.clip_frames_in_ram, 0, f.clip_frame_count);
        values[4] = FormatWithThousands(c) + " / " + CountedFrames(f.clip_frame_count) + " \xC2\xB7 " +
                    std::to_string(c * 100 / f.clip_frame_count) + " %";
    } else {
        values[4] = CountedFrames(f.clip_frames_in_ram);
    }
    values[5] = f.plan_known ? RamFitStateText(f.plan_state, f.not_measured) + " \xC2\xB7 " +
                                   InspectorGigabytes(f.need_bytes) + " / " + InspectorGigabytes(f.budget_bytes) + " GB"
                             : "No playlist";
    values[6] = std::to_string(std::max(f.decode_threads, 0));
    return values;
}

int32_t RamLimitStep(int32_t limit_gb, int32_t max_gb, int32_t step) {
    // The limit is brought under the maximum before the step is added, so a stored 64 with a
    // maximum of 32 steps down to 31, not 63. Stepping down from 1 stays at 1.
    const int32_t l = std::max(limit_gb, 1), x = std::max(max_gb, 1);
    return std::min(std::max(std::min(x, l) + step, 1), x);
}

std::string CacheSettingsBriefText(int32_t ram_gb, bool preload, int32_t look_ahead, int32_t vram_cap_gb, bool disk_on,
                                   int32_t disk_gb) {
    std::string text = "RAM " + std::to_string(ram_gb) + " GB · preload " + (preload ? "on" : "off") +
                       " · look-ahead " + std::to_string(look_ahead);
    // A cap of 0 or less means that VRAM is sized automatically.
    text += vram_cap_gb <= 0 ? " · VRAM auto" : " · VRAM " + std::to_string(vram_cap_gb) + " GB";
    text += disk_on ? " · disk cache " + std::to_string(disk_gb) + " GB" : " · disk cache off";
    return text;
}
