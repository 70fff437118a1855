#pragma once
// The view segments of the clip on screen: frame ranges of the clip, each
// with its own grade and view. The segment under the playhead gives track A
// its grade and view each tick, unless the grade was edited since the frame
// end last stored it; the frame end stores the live grade and view back into
// that segment (and the row). A clip comes on screen with one segment over
// all its frames.
// Main thread, except the edited flag, which any grade writer may raise.
#include <cstdint>
#include <vector>

#include "app/shared_state/main_loop_state.h"
#include "model/grading_params.h"

struct ViewSegment {
    int32_t start = 0;  // inclusive
    int32_t end = 0;    // exclusive
    GradingParams grade{};
    int32_t par_idx = 0;
    float custom_par = 1.0f;
    ViewState view;  // zoom, pan and fit
    bool flip_h = false;
    bool flip_v = false;
    int32_t target_fps_idx = 1;  // 6 is a rate of the user's own
    float custom_fps = 24.0f;
};

struct ViewSegmentList {
    std::vector<ViewSegment> segments;
    int32_t current = -1;  // the segment found this tick; -1 none
    int32_t viewed = -1;   // the segment whose view is on screen
};

// Index of the segment that holds `frame`; the last one when none does; -1
// for an empty list.
int32_t SegmentIndexOfFrame(int32_t frame, const std::vector<ViewSegment>& segments);

// Stores the zoom, pan and fit of `view` into segment `index` (nothing
// outside the list).
void StoreViewInSegment(ViewSegmentList& list, int32_t index, const ViewState& view);

// Raised by whatever changes track A's grade outside the frame end; it keeps
// the segment's stored grade from replacing the edit before it is stored.
void MarkTrackAGradeEdited();
bool TrackAGradeEdited();

// A clip came on screen: one segment over its `frame_count` frames, holding
// what it shows now.
void StartClipSegments(ViewSegmentList& list, int32_t frame_count, const ViewSegment& look);

// The tick's segment: found for `frame`, and, when `may_load` and no edit is
// pending, its grade (the live channel view kept) becomes the live one. Its
// view is taken when the playhead enters it, so a zoom made before this step
// of the tick is not undone. Returns the segment's index.
int32_t LoadSegmentOfFrame(ViewSegmentList& list, int32_t frame, bool may_load, GradingParams& grade, ViewState& view);

// Frame end: the live grade, pixel aspect, flips and rate go into this tick's
// segment, with the view; the edited flag is cleared.
void StoreLiveLookInSegment(ViewSegmentList& list, const ViewSegment& live);
