/*
 * Holds the last RAM-fit result in one slot behind a mutex, and the small signals between threads
 * in static atomics. Publishing replaces the whole result and raises its number under the same
 * lock the readers take, so a reader never sees half of one. Requests are stored by one side and
 * consumed by an exchange on the other. The remaining functions work only on their arguments: they
 * weigh the items against the budget, pick a tier to suggest, and put the outcome into words.
 */
#include "media/cache/ram_fit_state.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "media/cache/proxy_fit.h"
#include "platform/main_thread.h"

namespace {

constexpr double kBudgetShare = 0.85;
constexpr double kGiB = 1073741824.0;

struct RamFitSlot {
    std::mutex mutex;
    RamFitPublished state;
    uint64_t publications = 0;
};

RamFitSlot& RamFitSlotOf() {
    // The slot is never deleted, so its mutex stays usable while other statics are destroyed at
    // exit.
    static auto* const published = new RamFitSlot();
    DOVRANE_MAIN_THREAD_STATIC(published);
    return *published;
}

std::atomic<bool>& RecomputeFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

float TierScale(int32_t tier) {
    static constexpr float kScales[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    // A tier outside 0 to 3 is weighed at full scale.
    return tier >= 0 && tier < 4 ? kScales[tier] : 1.0f;
}

// The bytes of an item once every adjustable row finer than `floor` is held
// at `floor`; `lowered` counts them.
uint64_t LadderSum(const std::vector<RamFitLadderItem>& items, int32_t floor, int32_t& lowered) {
    uint64_t sum = 0;
    lowered = 0;
    for (const RamFitLadderItem& item : items) {
        // Streamed items add nothing to the sum at any floor.
        if (item.streamed) continue;
        const int32_t own = NearestProxyTier(item.plan_scale);
        if (!item.adjustable) {
            sum += static_cast<uint64_t>(item.plan_bytes);
            continue;
        }
        // A higher tier number is a coarser scale. With floor 2, a row at tier 1 is weighed at
        // tier 2 (0.25) and counted as lowered, while a row at tier 3 stays there.
        const int32_t tier = std::max(own, floor);
        if (own < floor) ++lowered;
        sum += static_cast<uint64_t>(RamFitClipBytesAt(item.clip, TierScale(tier)));
    }
    return sum;
}

}  // namespace

void PublishRamFit(RamFitPublished state) {
    std::lock_guard lock(RamFitSlotOf().mutex);
    RamFitSlotOf().state = std::move(state);
    ++RamFitSlotOf().publications;
}

RamFitPublished ReadRamFit() {
    std::lock_guard lock(RamFitSlotOf().mutex);
    return RamFitSlotOf().state;
}

// `read` must not call PublishRamFit or any of the readers, since they lock the same non-recursive
// mutex. The reference is good only during the call.
void ReadRamFitWith(const std::function<void(const RamFitPublished&)>& read) {
    std::lock_guard lock(RamFitSlotOf().mutex);
    read(RamFitSlotOf().state);
}

void ReadNumberedRamFit(const std::function<void(const RamFitPublished&, uint64_t publication)>& read) {
    std::lock_guard lock(RamFitSlotOf().mutex);
    read(RamFitSlotOf().state, RamFitSlotOf().publications);
}

std::atomic<bool>& RamFitNoticeIgnored() {
    static std::atomic<bool> ignored{false};
    return ignored;
}

std::atomic<float>& RamFitScreenScale() {
    static std::atomic<float> scale{1.0f};
    return scale;
}

std::atomic<uint64_t>& RamFitSystemCap() {
    static std::atomic<uint64_t> cap{UINT64_MAX};
    return cap;
}

std::atomic<float>& ApplyRequest() {
    static std::atomic<float> scale{0.0f};
    return scale;
}

void RequestRamFitApply(float scale) { ApplyRequest().store(scale); }

bool TakeRamFitApply(float& scale) {
    // The exchange hands a request out once. `scale` is overwritten even when none is waiting, and
    // is then 0.
    scale = ApplyRequest().exchange(0.0f);
    return scale > 0.0f;
}

void RequestRamFitRecompute() { RecomputeFlag().store(true); }
// Several requests made before this call collapse into one recompute.
bool TakeRamFitRecompute() { return RecomputeFlag().exchange(false); }

uint64_t RamFitBudget(uint64_t cache_limit, uint64_t system_cap) {
    // A limit of 10,000,000,000 bytes gives about 8,500,000,000. While the system cap is unknown
    // it is UINT64_MAX, so this share decides.
    const auto share = static_cast<uint64_t>(static_cast<double>(cache_limit) * kBudgetShare);
    return std::min(system_cap, share);
}

RamFitSuggestion SuggestRamFitTier(const std::vector<RamFitLadderItem>& items, uint64_t budget) {
    int32_t lowered = 0;
    // Floor 0 lowers no row, so this weighs the items as they are; if they fit, the default tier
    // -1 says there is nothing to suggest.
    if (LadderSum(items, 0, lowered) <= budget) return {};
    // Going from fine to coarse, the first tier that fits costs the least quality. If even tier 3
    // is too much, the result is again -1.
    for (int32_t tier = 0; tier < 4; ++tier) {
        if (LadderSum(items, tier, lowered) <= budget) return {tier, lowered};
    }
    return {};
}

RowRamFitFacts LookupRamFitRowFacts(const RamFitPublished& state, const std::string& row_path) {
    RowRamFitFacts facts;
    // Track B's item follows the rows in `paths`, so the count of fitted rows keeps it out of the
    // search.
    const size_t rows = std::min<size_t>(state.rows_fitted, state.paths.size());
    for (size_t i = 0; i < rows; ++i) {
        // The first row with this path answers for its duplicates. Each vector's length is checked
        // on its own below, and a short one leaves that fact at its default.
        if (state.paths[i] != row_path) continue;
        facts.valid = true;
        facts.smart = i < state.tier_settings.size() && state.tier_settings[i] == kRamFitAutoTier;
        if (i < state.plan.scales.size()) facts.tier = NearestProxyTier(state.plan.scales[i]);
        if (i < state.plan.streamed.size()) facts.streamed = state.plan.streamed[i];
        if (i < state.plan.measured.size()) facts.measured = state.plan.measured[i];
        if (i < state.plan.bytes.size())
            facts.weight = static_cast<uint64_t>(std::max<int64_t>(state.plan.bytes[i], 0));
        return facts;
    }
    return facts;
}

std::string FreeRamAdvice(uint64_t free_bytes, int32_t limit_gb) {
    char text[160];
    // The amount is in units of 2^30 bytes: 8,589,934,592 bytes print as 8.0 GB. Zero free bytes
    // leaves the figure out, and a limit below 1 leaves out the hint to raise it.
    const double free_gb = static_cast<double>(free_bytes) / kGiB;
    if (free_bytes > 0 && limit_gb < 1)
        std::snprintf(text, sizeof text, "%.1f GB free: close other applications to free RAM.", free_gb);
    else if (free_bytes > 0)
        std::snprintf(text, sizeof text, "%.1f GB free: close other applications, or raise the RAM Limit (%d GB).",
                      free_gb, limit_gb);
    else if (limit_gb < 1)
        std::snprintf(text, sizeof text, "Close other applications to free RAM.");
    else
        std::snprintf(text, sizeof text, "Close other applications, or raise the RAM Limit (%d GB).", limit_gb);
    return text;
}

MemoryNotice MemoryNoticeText(RamFitSuggestion suggestion, int32_t screen_state, int32_t screen_tier,
                              uint64_t free_bytes, int32_t limit_gb) {
    MemoryNotice notice;
    // A default suggestion, tier -1 with no rows lowered, gives no advice.
    notice.has_advice = suggestion.tier >= 0 && suggestion.lowered >= 1;
    notice.screen_does_not_fit = screen_state == kScreenDoesNotFit;
    if (!notice.has_advice && !notice.screen_does_not_fit) return notice;
    notice.applies = true;
    const std::string tier = ProxyTierText(screen_tier);
    if (notice.screen_does_not_fit) {
        notice.headline = "Not enough RAM to hold the clip on screen whole: it stays at " + tier +
                          ", fewer frames ahead, the rest read from disk.";
        const std::string advice = FreeRamAdvice(free_bytes, limit_gb);
        // The advice field has room for one proposal. When there is a tier to suggest it takes
        // that field, and the RAM advice joins the headline instead.
        if (!notice.has_advice) {
            notice.advice = advice;
            return notice;
        }
        notice.headline += " " + advice;
    } else {
        notice.headline = "The playlist does not fit RAM.";
        if (screen_state == kScreenFits) notice.headline += " The clip on screen fits at " + tier + ".";
        if (screen_state == kScreenStreams)
            notice.headline += " The clip on screen streams (a long film) at " + tier + ".";
    }
    // One row reads "Set the item you fixed to", three read "Set the 3 items you fixed to".
    const std::string items = suggestion.lowered == 1 ? "item" : std::to_string(suggestion.lowered) + " items";
    notice.advice = "Set the " + items + " you fixed to " + ProxyTierText(suggestion.tier) + "?";
    return notice;
}

std::string RamFitVerdictLogLine(const PlaylistRamFit& plan, size_t items) {
    const char* verdict = plan.verdict == kRamFitFits             ? "fits"
                          : plan.verdict == kRamFitFitsAsMeasured ? "not all measured"
                                                                  : "does not fit";
    char text[256];
    // These figures are in units of 10^9 bytes, unlike those in FreeRamAdvice: 8,589,934,592 bytes
    // print as 8.589935 GB.
    std::snprintf(text, sizeof text,
                  "[RamFit] %s: %.6f GB estimated of %.6f GB budget, %zu items; the tiers stay at the screen's, the "
                  "rest is read from the disk",
                  verdict, static_cast<double>(plan.total) / 1e9, static_cast<double>(plan.budget) / 1e9, items);
    return text;
}
