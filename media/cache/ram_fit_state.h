#pragma once
// What Smart RAM-Fit last decided, as the media panel, the inspector, the
// status report and the slow-decode rules read it, and the pure steps of the
// decision that need no player: the budget, the tier ladder that suggests a
// lower tier for the rows the user fixed, a row's facts and the RAM notice.
// The tick (main thread) is the only writer; readers take a copy.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/cache/playlist_ram_fit.h"

inline constexpr int32_t kRamFitAutoTier = 4;

// The screen state of the clip on screen: 0 none, 1 fits, 2 does not fit, 3 streams.
inline constexpr int32_t kScreenFitNone = 0;
inline constexpr int32_t kScreenFits = 1;
inline constexpr int32_t kScreenDoesNotFit = 2;
inline constexpr int32_t kScreenStreams = 3;

struct RamFitPublished {
    PlaylistRamFit plan;
    std::vector<RamFitClip> items;       // rows in order, then track B's clip
    std::vector<std::string> paths;      // of every item
    std::vector<int32_t> tier_settings;  // kRamFitAutoTier for Auto (also a screen-scaled row)
    std::vector<int32_t> stored_tiers;   // the row's own "proxy_idx"
    uint64_t rows_fitted = 0;
    int32_t track_b_index = -1;
    int32_t track_b_row = -1;     // the row that holds track B's clip
    bool track_b_shares = false;  // track B reads that row's frames
    int64_t track_b_cached_bytes = 0;
    int32_t suggestion_tier = -1;  // the tier offered to the fixed rows; -1 none
    int32_t suggestion_rows = 0;   // how many rows it lowers
    int32_t screen_state = kScreenFitNone;
    int32_t screen_tier = -1;
};

void PublishRamFit(RamFitPublished state);
RamFitPublished ReadRamFit();
// Runs `read` on the published state under its mutex, without a copy (the
// media panel asks once per drawn row). `read` must take no other lock.
void ReadRamFitWith(const std::function<void(const RamFitPublished&)>& read);
// The same with the publication's number, which moves with every publish:
// a reader may keep what it built from the state until it moves.
void ReadNumberedRamFit(const std::function<void(const RamFitPublished&, uint64_t publication)>& read);

// Set by the notice's Ignore and Apply, cleared by the tick whenever the
// verdict changes; kept only while the program runs.
std::atomic<bool>& RamFitNoticeIgnored();
// The scale the clip on screen needs (1 at start).
std::atomic<float>& RamFitScreenScale();
// The bytes the system has shown it lets the RAM cache hold; UINT64_MAX unknown.
std::atomic<uint64_t>& RamFitSystemCap();
// Raised by anything that changes what the fit depends on behind its back.
void RequestRamFitRecompute();
bool TakeRamFitRecompute();

// "ram-fit-apply" leaves the suggested scale for the next tick to apply.
void RequestRamFitApply(float scale);
bool TakeRamFitApply(float& scale);

// min(system cap, 0.85 x the RAM cache's limit).
uint64_t RamFitBudget(uint64_t cache_limit, uint64_t system_cap);

// One item as the ladder weighs it.
struct RamFitLadderItem {
    RamFitClip clip;
    bool adjustable = false;  // a row with a fixed tier and no screen scale
    int64_t plan_bytes = 0;
    float plan_scale = 1.0f;
    bool streamed = false;
};

struct RamFitSuggestion {
    int32_t tier = -1;
    int32_t lowered = 0;
};

// When the items at their own tiers exceed the budget: the first tier 0..3
// that makes them fit once every adjustable row finer than it is lowered to
// it. The clip on screen and track B are never lowered.
RamFitSuggestion SuggestRamFitTier(const std::vector<RamFitLadderItem>& items, uint64_t budget);

// A row path's facts in the published fit (not track B's item); `frames_held`
// is left to the caller.
RowRamFitFacts LookupRamFitRowFacts(const RamFitPublished& state, const std::string& row_path);

// The RAM notice above the playlist.
struct MemoryNotice {
    bool applies = false;
    bool has_advice = false;
    bool screen_does_not_fit = false;
    std::string headline;
    std::string advice;
};

std::string FreeRamAdvice(uint64_t free_bytes, int32_t limit_gb);
MemoryNotice MemoryNoticeText(RamFitSuggestion suggestion, int32_t screen_state, int32_t screen_tier,
                              uint64_t free_bytes, int32_t limit_gb);

// "[RamFit] fits: ... GB estimated of ... GB budget, N items; ..."
std::string RamFitVerdictLogLine(const PlaylistRamFit& plan, size_t items);
