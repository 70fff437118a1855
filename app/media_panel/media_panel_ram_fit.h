#pragma once
// The media panel's memory figures from the published Smart RAM-Fit state:
// the footer's needed and available bytes, each row's facts, the RAM notice
// and its Apply and Ignore actions.
#include <cstdint>
#include <memory>
#include <string>

#include "media/cache/playlist_ram_fit.h"
#include "media/cache/ram_fit_state.h"

struct MainLoopState;
struct MediaPanelHooks;
class RAMCache;

// The hooks read the cache and the playhead when called: both outlive the panel.
void ConnectMediaPanelRamFit(MediaPanelHooks& hooks, const std::unique_ptr<RAMCache>& ram_cache,
                             const MainLoopState& state);

// A row's facts, with the frames the RAM cache holds for it.
RowRamFitFacts RowRamFitFactsOf(const std::string& row_path);

// The RAM notice for this frame, and whether the panel shows it now.
MemoryNotice MemoryUsageSnapshot();
bool MemoryNoticeApplies(const MemoryNotice& notice);

// The fit's details for the Cache & Performance inspector: the row on
// screen and what the cache holds of it, and the published verdict.
struct RamFitSummaryFacts {
    bool row_valid = false;
    std::string path;
    int32_t frame_count = 0;
    int32_t frames_held = 0;
    bool any_fitted = false;
    int32_t state = 0;
    int32_t unmeasured = 0;
    uint64_t total_bytes = 0;
    uint64_t budget_bytes = 0;
    int32_t decode_threads = 1;  // the workers and the viewer's thread
};
RamFitSummaryFacts RamFitSummary(int32_t decode_workers);

// Sets the suggested tier on the rows the user fixed; the rows changed.
int32_t ApplyRamFitSuggestion(RAMCache* ram_cache);
