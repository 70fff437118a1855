#pragma once
// The media panel's memory figures from the published Smart RAM-Fit state:
// the footer's needed and available bytes, each row's facts, the RAM notice
// and its Apply and Ignore actions.
#include <string>

#include "media/cache/playlist_ram_fit.h"
#include "media/cache/ram_fit_state.h"

struct MediaPanelHooks;
struct PlayerLoop;

void ConnectMediaPanelRamFit(MediaPanelHooks& hooks, PlayerLoop& loop);

// A row's facts, with the frames the RAM cache holds for it.
RowRamFitFacts RowRamFitFactsOf(const std::string& row_path);

// The RAM notice for this frame, and whether the panel shows it now.
MemoryNotice MemoryUsageSnapshot();
bool MemoryNoticeApplies(const MemoryNotice& notice);

// Sets the suggested tier on the rows the user fixed; the rows changed.
int32_t ApplyRamFitSuggestion(PlayerLoop& loop);
