#pragma once
// The snapshots other subsystems take of the A/B compare: track B's kept state
// ("track_b"), the A/B part of the session's view-state message and the A/B
// part of the automation state report.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/grading_params.h"
#include "model/track_b_state.h"
#include "model/viewport_state.h"
#include "playback/ab_compare/ab_compare_state.h"

// What track B holds, read by the caller under track B's lock.
struct TrackBSourceFacts {
    bool holds_movie = false;
    std::string movie_path;            // when it holds a movie
    std::string first_sequence_frame;  // the first frame of its image sequence; empty for none
    GradingParams grade;
};

// Fills a TrackBState from the live compare and track B: the path is the movie
// path for a movie, else the sequence's first frame; `pinned` only with a path;
// the view is the effective one, so a view left while compare was off is not kept.
TrackBState CaptureTrackBState(const AbCompareState& state, const TrackBSourceFacts& track_b);

// The A/B part of a view-state capture: compare on, the view, the wipe line and
// the edit target (the difference switches do not travel).
void FillViewportAbFields(const AbCompareState& state, ViewportCapture& capture);

// The difference band's summary, taken under the band's lock.
struct AbDifferenceBandSummary {
    int64_t compared = 0;
    int64_t frames = 0;
    int64_t differ = 0;
    bool idle = true;
    std::vector<std::array<int32_t, 2>> runs;  // inclusive [first, last]
};

// Writes "ab_view" (AbViewWord), "ab_difference_gain" and "ab_difference_band"
// into the report's "playback" object. `band` is empty until the band has been
// used in this run; the band then reads as all zeros and idle.
void AbViewStateJson(const AbCompareState& state, const std::optional<AbDifferenceBandSummary>& band,
                     nlohmann::json& playback);
