#pragma once
// The "viewport" message: the pilot's framing, flips, compare switches, the
// grade of track A, track B's media and the colour choices (CDLs, the
// OpenColorIO configuration, view and input spaces), written from the live
// view and read back with every number checked (a grade through its
// parameter ranges, a CDL through the CDL ranges).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/main_loop_state.h"
#include "model/cdl_values.h"
#include "model/grading_params.h"

struct PilotView {
    ViewState view;
    bool has_normalised_pan = false;
    float pan_nx = 0.0f;  // pan over the displayed picture's width and height
    float pan_ny = 0.0f;
    bool flip_h = false;
    bool flip_v = false;
    bool ab_mode = false;
    float ab_swipe = 0.5f;
    float ab_angle = 90.0f;
    int32_t edit_target = 0;
    int32_t layer_a = 0;
    GradingParams grade_a;

    // Read from a received message; the sender adds them from its capture.
    std::string ab_view;  // "a", "b", "wipe" or empty
    std::string video_path_b;
    std::string sequence_first_path_b;
    bool cdl_a_present = false;
    CdlValues cdl_a;
    bool cdl_b_present = false;
    CdlValues cdl_b;
    std::string cdl_a_error;  // why a track's CDL in the message was refused
    std::string cdl_b_error;
    std::string ocio_config_id;  // empty: the pilot shows the built-in colours
    std::string input_space_name_a;
    std::string input_space_name_b;
    std::string ocio_display;
    std::string ocio_view;
    std::string ocio_look;

    bool operator==(const PilotView& other) const;
};

// The view's keys on top of the envelope.
nlohmann::json WriteViewStateMessage(const PilotView& view, const std::string& session_id, const std::string& sender_id,
                                     double timestamp);
// Never fails: an unusable value keeps its default; zoom stays in 0.01..100;
// a CDL outside its ranges is off, with the reason kept.
PilotView ReadViewStateMessage(const nlohmann::json& message);

// Normalised pan from a pan in screen pixels and the displayed picture size.
void SetNormalisedPan(PilotView& view, float displayed_width, float displayed_height);
// The pilot's framing for this viewer: the same part of the picture centred.
ViewState PilotFramingLocal(const PilotView& pilot, float local_zoom, float local_displayed_width,
                            float local_displayed_height);
