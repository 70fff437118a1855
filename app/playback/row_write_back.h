#pragma once
// Storing the live look and view of the shown clip back into its playlist row
// at the frame end, and telling which thumbnails that makes stale.
#include <cstdint>

#include "model/grade_param_table.h"
#include "model/grading_params.h"

struct PlaylistItem;
struct ViewState;

// The live look of the shown clip that is not part of the view placement.
struct LiveLook {
    GradingParams grade;
    int32_t par_idx = 0;
    float custom_par = 1.0f;
    bool flip_h = false;
    bool flip_v = false;
    int32_t rotation = 0;  // quarter turns clockwise, as the row keeps it
    int32_t target_fps_idx = 1;
    float custom_fps = 24.0f;
};

struct RowLookChange {
    bool look_changed = false;      // the row's thumbnails need a re-grade
    bool geometry_changed = false;  // track B's strip needs one too (flips or pixel aspect)
    bool rate_changed = false;      // the row's frame rate: what the memory fit weighs moved
};

// Stores the live look and view into the row, marks it as having its own
// settings, and says what changed against what the row held. Custom pixel
// aspects are compared exactly; a NaN always counts as a change.
RowLookChange WriteBackRowState(const LiveLook& look, const ViewState& view, PlaylistItem& row);
