/*
 * Weighs a playlist's decoded frames against a RAM budget and orders cached frames for dropping.
 * ComputePlaylistRamFit gives each clip a scale, sums the bytes and, when the sum is too large,
 * asks SuggestedFixedTier for a lower tier that would fit. The remaining functions turn a row's
 * figures into a state, a tooltip or a short text. Nothing here keeps state between calls.
 */
#include "media/cache/playlist_ram_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "media/cache/proxy_fit.h"

namespace {

constexpr std::array<float, 4> kFixedTierScales = {1.0f, 0.5f, 0.25f, 0.125f};

bool IsFixedTier(int32_t tier) { return tier >= 0 && tier <= 3; }

int64_t ClipBytesAt(const RamFitClip& clip, float scale) { return RamFitClipBytesAt(clip, scale); }

// The smallest fixed tier at or above which the playlist fits, tried from the
// full size down; 0 when none does.
float SuggestedFixedTier(const std::vector<RamFitClip>& clips, const PlaylistRamFit& fit) {
    // Each candidate is a cap for the fixed-tier clips: at 0.5 a full-size clip drops to 0.5 while
    // one at 0.25 stays there. Smart-tier clips keep their scale, and streamed ones weigh nothing.
    // The 1.0 pass repeats the total that already exceeded the budget, so a suggestion is 0.5 or
    // lower.
    for (const float candidate : kFixedTierScales) {
        uint64_t sum = 0;
        for (size_t i = 0; i < clips.size(); ++i) {
            if (fit.streamed[i]) continue;
            const float scale = IsFixedTier(clips[i].proxy_tier) ? std::min(fit.scales[i], candidate) : fit.scales[i];
            sum += static_cast<uint64_t>(ClipBytesAt(clips[i], scale));
        }
        if (sum <= fit.budget) return candidate;
    }
    return 0.0f;
}

}  // namespace

int64_t RamFitClipBytesAt(const RamFitClip& clip, float scale) {
    if (clip.width < 1 || clip.height < 1 || clip.bytes_per_pixel < 1 || clip.frame_count < 1) return 0;
    // Sides are cut down, not rounded: 1921 x 1081 at 0.5 gives 960 x 540, or 2,073,600 bytes a
    // frame at 4 bytes per pixel. The floor of 1 keeps a 5 pixel side at 1/8 from weighing zero.
    // The 64-bit rows make the whole product 64-bit.
    const int64_t rows =
        std::max<int64_t>(1, static_cast<int64_t>(std::trunc(clip.height * static_cast<double>(scale))));
    const int64_t columns =
        std::max<int64_t>(1, static_cast<int64_t>(std::trunc(clip.width * static_cast<double>(scale))));
    return rows * columns * clip.bytes_per_pixel * clip.frame_count;
}

PlaylistRamFit ComputePlaylistRamFit(const std::vector<RamFitClip>& clips, uint64_t budget, int32_t screen_width,
                                     int32_t screen_height) {
    PlaylistRamFit fit;
    // Set before the clips are weighed because SuggestedFixedTier reads the budget, scales and
    // streamed flags from this struct.
    fit.budget = budget;
    fit.scales.reserve(clips.size());
    fit.bytes.reserve(clips.size());
    fit.streamed.reserve(clips.size());
    fit.measured.reserve(clips.size());
    bool any_fixed = false;
    for (const RamFitClip& clip : clips) {
        // With no ceiling the smart tier keeps the scale that fits the screen.
        const bool fixed = IsFixedTier(clip.proxy_tier);
        any_fixed = any_fixed || fixed;
        const float scale =
            fixed ? kFixedTierScales[static_cast<size_t>(clip.proxy_tier)]
                  : ProxyTierUnderCeiling(clip.width, clip.height,
                                          ProxyScaleForFit(clip.width, clip.height, screen_width, screen_height),
                                          fit.ceiling);
        const bool streamed = clip.video && clip.duration > kRamFitStreamedSeconds;
        const bool measured = clip.width >= 1 && clip.height >= 1;
        // A streamed clip still gets an entry, with 0 bytes, so that the four vectors stay index
        // for index with `clips`.
        const int64_t bytes = streamed ? 0 : ClipBytesAt(clip, scale);
        fit.scales.push_back(scale);
        fit.streamed.push_back(streamed);
        fit.measured.push_back(measured);
        fit.bytes.push_back(bytes);
        fit.total += static_cast<uint64_t>(bytes);
        if (!measured && !streamed) ++fit.not_measured;
    }
    if (fit.total > budget) {
        fit.verdict = kRamFitDoesNotFit;
        // Only fixed tiers can be lowered by a suggestion; a playlist of smart-tier clips alone
        // keeps the plain verdict.
        if (any_fixed) {
            fit.suggested_tier = SuggestedFixedTier(clips, fit);
            if (fit.suggested_tier > 0.0f) fit.verdict = kRamFitFitsAtSuggestedTier;
        }
    } else {
        // Unmeasured clips added 0 bytes, so with even one of them the total is only a lower bound
        // and gets the weaker verdict.
        fit.verdict = fit.not_measured == 0 ? kRamFitFits : kRamFitFitsAsMeasured;
    }
    return fit;
}

std::vector<size_t> CachedFramesToDrop(const std::vector<CachedFrameEntry>& entries, int32_t playhead,
                                       int32_t cycle_length, bool reverse, int64_t bytes_to_free) {
    std::vector<size_t> order;
    if (bytes_to_free <= 0 || entries.empty()) return order;
    order.resize(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Without a cycle length there is no play distance, and the modulo would divide by zero, so
    // the entries keep the order given.
    if (cycle_length >= 1) {
        // How far playback still has to go to reach each frame: the frame just
        // behind the playhead is reached last, so it goes first.
        const auto distance_ahead = [&](const CachedFrameEntry& entry) {
            const int64_t step = reverse ? int64_t{playhead} - entry.frame : int64_t{entry.frame} - playhead;
            // The remainder takes the sign of `step`, so negatives are wrapped. With a cycle of
            // 100 and the playhead at 50, forward, frame 49 gives -1, then 99, and goes first;
            // frame 60 gives 10, and frame 50 gives 0 and goes last.
            int64_t distance = step % cycle_length;
            if (distance < 0) distance += cycle_length;
            return distance;
        };
        // Stable, so entries at the same distance, such as two layers of one frame, keep their
        // given order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return distance_ahead(entries[a]) > distance_ahead(entries[b]); });
    }
    int64_t taken = 0;
    size_t count = 0;
    while (count < order.size() && taken < bytes_to_free) taken += entries[order[count++]].bytes;
    // The last frame taken may overshoot the request; when all entries together are too small,
    // every index is returned.
    order.resize(count);
    return order;
}

int32_t RowRamState(bool measured, bool streamed, uint64_t weight, uint64_t available, int32_t frames_held,
                    int32_t frame_count) {
    // The order of the tests decides: a streamed row is 2 even when unmeasured, and a row too
    // heavy for the RAM is 3 however many frames it holds. An unknown frame count can never reach
    // 0, the complete state.
    if (streamed) return 2;
    if (!measured) return 4;
    if (available > 0 && available < weight) return 3;
    if (frame_count <= 0 || frames_held < frame_count) return 1;
    return 0;
}

const char* RowRamStateLegend(int32_t kind) {
    switch (kind) {
        case 0: return "Green: every frame of this shot is in RAM.";
        case 1: return "Orange: only part of this shot is in RAM -- the fill is still running.";
        case 3:
            return "Red: this shot alone weighs more than the whole RAM budget at this tier.\n"
                   "Lower its tier, or raise the budget in Preferences.";
        case 4:
            return "Gray: this shot could not be measured, so nothing knows what it will weigh.\n"
                   "It is missing from the Smart RAM-Fit total, which is why the total says so.";
        // Covers state 2 and any value RowRamState does not return.
        default: return "Gray: a long video, played from disk and left out of the playlist's RAM fit.";
    }
}

std::string ByteSizeText(uint64_t bytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    constexpr double kGiB = kMiB * 1024.0;
    char text[48];
    // The unit is chosen before rounding, so 1023.6 MiB prints as "1024 MB".
    if (static_cast<double>(bytes) < kGiB) {
        std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / kMiB);
    } else {
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / kGiB);
    }
    return text;
}

const char* ProxyTierText(int32_t tier) {
    static constexpr const char* kTexts[] = {"1/1", "1/2", "1/4", "1/8"};
    return tier >= 0 && tier <= 3 ? kTexts[tier] : "?";
}
