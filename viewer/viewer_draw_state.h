#pragma once
// The record behind one draw of the viewer picture, and the view switches the
// drawing reads beside it.
#include <cstdint>
#include <memory>

#include "model/cdl_values.h"
#include "model/grading_params.h"
#include "viewer/viewer_draw_sync.h"

struct OcioGpuProgram;

struct ViewerDrawState {
    GradingParams grade_a;                         // track A as shown; its mask is the viewer's channel choice for A
    GradingParams grade_b;                         // track B; its mask is the viewer's channel choice for B
    uint32_t program = 0;                          // the viewer program; 0 when the driver refused it
    std::shared_ptr<OcioGpuProgram> ocio_program;  // the OpenColorIO variant, or empty
    bool cdl_a_on = false;
    bool cdl_b_on = false;
    CdlValues cdl_a;
    CdlValues cdl_b;
    bool view_lut_on = false;       // the "Enable 3D LUT" setting
    uint32_t view_lut_texture = 0;  // 3-D texture of the loaded .cube LUT; 0 when none
    uint32_t texture_b = 0;         // the picture of track B
    TrackBPlacement place_b;        // where B's picture lies inside A's
    int32_t ab_compare = 0;         // 1 while two tracks are compared
    float wipe_position = 0.5f;     // 2 shows A alone, -1 B alone
    float wipe_angle_deg = 0.0f;    // degrees: 0 splits left-right, 90 top-bottom
    int32_t wipe_vertical = 0;      // 1 while the split is nearer top-bottom than left-right
    bool flip_horizontal = false;
    bool flip_vertical = false;
    int32_t rotation = 0;  // quarter turns, 0 to 3

    // The record to draw: this one, or, while `show_before` (the Before /
    // After view shows "before"), a process-wide copy whose grades are neutral
    // but for each one's channel mask, input and display spaces and the
    // input/display bits of stages_off. The copy is overwritten by the next
    // call; main thread only.
    const ViewerDrawState& AsShown(bool show_before) const;

    bool operator==(const ViewerDrawState&) const = default;
};

// The switches of the view that the drawing reads besides the state: the main
// loop fills them every frame from the A/B compare, the view menu and the
// interface level.
struct ViewerViewSwitches {
    bool wipe_difference = false;  // the compare mode is the wipe with its difference switch on
    bool true_difference = false;  // per-channel |A - B| times the gain instead of marking
    int32_t difference_gain = 1;   // the integer setting; sent as 1 to 16
    bool show_clipping = false;    // mark values above 1 red and below 0 blue
    bool show_before = false;      // the Before / After view shows the picture without its grade

    bool operator==(const ViewerViewSwitches&) const = default;
};

// The main viewer's state and switches, filled by the main loop each frame.
ViewerDrawState& MainViewerDrawState();
ViewerViewSwitches& MainViewerViewSwitches();
