#pragma once
// How the viewer looks, as shared with the other seats of a review session:
// zoom and pan, flips, the A/B compare, each track's grade, the image layers,
// track B's media, the colour-management choices and each track's CDL. The main
// loop captures it every tick and sends it when it changed; a following seat
// reads a received message into one and applies it. A plain value.
#include <array>
#include <cstdint>
#include <string>

#include "model/cdl_values.h"
#include "model/grade_curves.h"
#include "model/grading_params.h"
#include "model/hue_ranges.h"

// `ViewportState::kind` of a state captured from the live view.
inline constexpr int32_t kViewportStateFromLiveView = 3;

enum ViewportTrack : int32_t { kViewportTrackA = 0, kViewportTrackB = 1 };

// What the live view and the shared state both hold, under the same names.
struct ViewportCommon {
    std::string session_id;  // the sending seat's session and sender ids
    std::string sender_id;
    double timestamp = 0.0;  // the player's clock
    float zoom = 0.0f;
    float pan_x = 0.0f;
    float pan_y = 0.0f;
    bool fit_mode = false;
    bool flip_h = false;
    bool flip_v = false;
    bool ab_mode = false;  // compare is on
    float ab_swipe = 0.0f;
    float ab_angle = 0.0f;
    int32_t edit_target = 0;  // 0 both tracks, 1 A, 2 B
    int32_t active_layer_idx = 0;
    int32_t active_layer_idx_b = 0;
    std::string video_path_b;
    std::string sequence_first_path_b;
    std::string input_space_name_a;
    std::string input_space_name_b;
    std::string ocio_config_id;
    std::string ocio_display;
    std::string ocio_view;
    std::string ocio_look;
    bool cdl_a_present = false;
    CdlValues cdl_a;
    bool cdl_b_present = false;
    CdlValues cdl_b;
};

// What the live view shows at capture time, gathered by the playback layer;
// every member is filled before use.
struct ViewportCapture : ViewportCommon {
    int32_t compare_view = 0;  // 0 A alone, 1 wipe, 2 B alone
    GradingParams grade_a;
    GradingParams grade_b;
};

// One track's grade as the shared state holds it: the values of
// GradingParams under its own names (the gains as three), zero until filled.
struct ViewportTrackGrade {
    float exposure = 0.0f;
    float gamma = 0.0f;
    float contrast = 0.0f;
    float saturation = 0.0f;
    float hue = 0.0f;
    int32_t input_space = 0;
    int32_t display_space = 0;
    float rgb_r = 0.0f;
    float rgb_g = 0.0f;
    float rgb_b = 0.0f;
    float brightness = 0.0f;
    float in_black = 0.0f;
    float in_white = 0.0f;
    float in_gamma = 0.0f;
    float out_black = 0.0f;
    float out_white = 0.0f;
    int32_t mask = 0;
    float white_balance_temp = 0.0f;
    float white_balance_tint = 0.0f;
    std::array<float, 3> offset{};
    uint32_t stages_off = 0;  // bit i: grade stage i switched off (bits 0 to 9)
    GradeCurves curves;
    HueRanges hue_ranges;
};

struct ViewportState : ViewportCommon {
    ViewportState() = default;
    // Fills the state from the live view: kind 3, the compare view as "a", "b"
    // or "wipe", both grades, layers, track B's media, colour names and CDLs
    // (the normalised pan is the sender's, who knows the picture on screen).
    // Texts are made well-formed UTF-8, since they travel in JSON messages.
    explicit ViewportState(const ViewportCapture& capture);

    int32_t kind = 0;
    bool has_normalised_pan = false;  // pan_nx and pan_ny are valid
    float pan_nx = 0.0f;              // pan over the shown picture's width and height
    float pan_ny = 0.0f;

    ViewportTrackGrade grade_a;  // track A's grade
    ViewportTrackGrade grade_b;
    std::string ab_view;      // "a", "b" or "wipe"
    std::string cdl_a_error;  // never sent: why a received track-A CDL was refused
    std::string cdl_b_error;
};

// True when the two show a different view. Session and sender ids, kind,
// timestamp and the error texts are ignored; a NaN view float always differs;
// grades compare byte for byte; a CDL's values count only while present.
bool ViewportStatesDiffer(const ViewportState& a, const ViewportState& b);

// The grades of A and B copied field by field into records zeroed first, so
// two copies of equal grades are equal byte for byte.
void CopyViewportGrades(const ViewportState& state, GradingParams& grade_a, GradingParams& grade_b);

// Sets one track's grade from a GradingParams (stage bits, curves and hue
// ranges included).
void SetViewportTrackGrade(ViewportState& state, ViewportTrack track, const GradingParams& grade);
