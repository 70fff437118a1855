/*
 * Copies the compare state outward in three shapes: a track B snapshot, the viewport capture's
 * fields and the playback JSON. The state is only read.
 */
#include "playback/ab_compare/ab_compare_snapshots.h"

#include <nlohmann/json.hpp>

TrackBState CaptureTrackBState(const AbCompareState& state, const TrackBSourceFacts& track_b) {
    TrackBState snapshot;
    snapshot.path = track_b.holds_movie ? track_b.movie_path : track_b.first_sequence_frame;
    // A movie held without a path gives an empty path and is not marked as video.
    snapshot.is_video = track_b.holds_movie && !track_b.movie_path.empty();
    snapshot.ab_mode = state.ab_mode;
    snapshot.edit_target = state.edit_target == 1;
    snapshot.wipe_position = state.wipe_position;
    snapshot.wipe_angle = state.wipe_angle;
    snapshot.grade = track_b.grade;
    // The view in effect for the current mode is stored here, whereas FillViewportAbFields copies
    // the chosen view unchanged.
    snapshot.view = static_cast<int32_t>(EffectiveAbView(state.ab_mode, state.view));
    // A pin is kept only when there is a source path to go with it.
    snapshot.pinned = state.pinned && !snapshot.path.empty();
    return snapshot;
}

void FillViewportAbFields(const AbCompareState& state, ViewportCapture& capture) {
    capture.ab_mode = state.ab_mode;
    capture.compare_view = static_cast<int32_t>(state.view);
    capture.ab_swipe = state.wipe_position;
    capture.ab_angle = state.wipe_angle;
    capture.edit_target = state.edit_target;
}

void AbViewStateJson(const AbCompareState& state, const std::optional<AbDifferenceBandSummary>& band,
                     nlohmann::json& playback) {
    playback["ab_view"] = AbViewWord(state);
    playback["ab_difference_gain"] = state.difference_gain;
    // Without a band a default summary stands in, so the reader finds the same keys either way.
    const AbDifferenceBandSummary summary = band.value_or(AbDifferenceBandSummary{});
    // Made an array explicitly so that no runs gives [] and not null. Each run becomes a pair,
    // such as [3, 7] for a run holding 3 and 7.
    nlohmann::json runs = nlohmann::json::array();
    for (const auto& run : summary.runs) runs.push_back({run[0], run[1]});
    playback["ab_difference_band"] = {{"compared", summary.compared},
                                      {"frames", summary.frames},
                                      {"differ", summary.differ},
                                      {"idle", summary.idle},
                                      {"runs", std::move(runs)}};
}
