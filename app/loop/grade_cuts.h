#pragma once
// The grade cuts of the clip on screen: frame ranges of the clip, each with
// its own grade and view. The cut under the playhead gives track A its grade
// and view each tick, unless the grade was edited since the frame end last
// stored it; the frame end stores the live grade and view back into that cut
// (and the row). A clip comes on screen with one cut over all its frames.
// Main thread, except the edited flag, which any grade writer may raise.
#include <cstdint>
#include <vector>

#include "app/loop/main_loop_state.h"
#include "model/grading_params.h"

struct GradeCut {
    int32_t start = 0;
    int32_t end = 0;  // inclusive
    GradingParams grade{};
    int32_t par_idx = 0;
    float custom_par = 1.0f;
    ViewState view;
    bool flip_h = false;
    bool flip_v = false;
    int32_t target_fps_idx = 1;
    float custom_fps = 24.0f;
};

struct GradeCutState {
    std::vector<GradeCut> cuts;
    int32_t current = -1;  // the cut found this tick; -1 none
    int32_t viewed = -1;   // the cut whose view is on screen
};

// Index of the cut that holds `frame`; the last cut when none does; -1 for no cuts.
int32_t CutIndexOfFrame(int32_t frame, const std::vector<GradeCut>& cuts);

// Stores the zoom, pan and fit of `view` into cut `index` (nothing outside the list).
void StoreViewInCut(GradeCutState& state, int32_t index, const ViewState& view);

// Raised by whatever changes track A's grade outside the frame end; it keeps
// the cut's stored grade from replacing the edit before it is stored.
void MarkTrackAGradeEdited();
bool TrackAGradeEdited();

// A clip came on screen: one cut over its frames, holding what it shows now.
void StartClipCuts(GradeCutState& state, int32_t last_frame, const GradeCut& look);

// The tick's cut: found for `frame`, and, when `may_load` and no edit is
// pending, its grade (the live channel view kept) becomes the live one. Its
// view is taken when the playhead enters it, so a zoom made before this step
// of the tick is not undone. Returns the cut's index.
int32_t ApplyCutOfFrame(GradeCutState& state, int32_t frame, bool may_load, GradingParams& grade, ViewState& view);

// Frame end: the live grade, pixel aspect, flips and rate go into this tick's
// cut, with the view; the edited flag is cleared.
void StoreLiveLookInCut(GradeCutState& state, const GradeCut& live);
