#pragma once
// The answer to the automation command "status": one JSON object that tells a
// script, in one read, where playback stands, how the redraw machinery runs,
// the theme, the colour, sound and view of the picture on screen and what
// track B holds. Scripts and pipeline tools poll it, so its keys, nesting and
// JSON types are a wire format. Areas this build does not have yet answer in
// their least form: an empty object, never made-up figures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/playback/playback_clock_step.h"
#include "foundation/kept_json_text.h"
#include "model/grading_params.h"

struct MainLoopState;

// What the answer reads of the player besides the main-loop state. The main
// loop gathers it afresh for every request; the builder below only formats.
struct StatusFigures {
    // The colour management's own "ocio" object as JSON text; empty leaves it absent.
    std::string ocio_json;
    std::string viewer_notices_json;        // the same for "viewer_notices"
    std::string inspector_cache_json;       // and for "inspector_cache_ui"
    std::string metadata_json;              // and for "metadata"
    std::string note_attachments_json;      // and for "note_attachments"
    std::string review_context_json;        // and for "review_context"
    std::string view_layouts_json;          // "view": the layouts and the one shown
    std::string window_json;                // "window": the main window on the screen
    std::string session_bar_node_json;      // "session_bar_node": the top bar's band
    std::string memory_json;                // "memory": the memory budget
    std::string send_log_json;              // "send_log": the send-log window
    std::string update_json;                // "update": the update check, banner and install
    std::string earlier_full_picture_json;  // "earlier_full_picture" inside "ui_level_ui"
    std::string ui_level_ui_json;           // the level switch and the welcome, inside "ui_level_ui"
    std::string release_notes_json;         // "release_notes": the What's New window
    std::string windows_json;               // "windows": the Preferences, About and notices windows
    std::string scopes_json;                // "scopes": the scopes' state, the window and the probe
    std::string technical_check_json;       // "technical_check": the check of the clip on screen
    std::string identity_json;              // "identity": who the local user appears as
    // The row on screen and its frame numbering.
    int32_t current_row = -1;
    int32_t first_frame_number = 0;
    int32_t start_offset = -1;  // the start frame set on the row; -1 without one or without a row
    int32_t default_start_frame = 1001;
    double row_fps = 24.0;    // the rate chosen for the row
    double clip_fps = 24.0;   // the shown clip's own rate (24 when unknown)
    bool drop_frame = false;  // the timecode's drop-frame choice
    std::string timecode;     // the frame counter as the interface shows it
    std::vector<std::string> related_clips;
    uint64_t related_computes = 0;
    uint64_t preload_plan_builds = 0;
    uint64_t warm_clips_asked = 0;

    // Playlist playback: the shot wait, the per-shot A/B memory and the
    // frames kept and dropped when a clip changed tier.
    ShotWait shot_wait;
    bool dont_wait_incomplete_shots = false;
    uint64_t ab_shots_remembered = 0;
    std::string ab_last_restore = "none";
    uint64_t old_tier_kept = 0;
    uint64_t old_tier_dropped = 0;

    // Redraw: the window system's clock now.
    double now = 0.0;

    // Theme and interface level.
    int32_t theme_applied = 1;
    int32_t theme_requested = 1;
    bool system_theme_known = false;
    int32_t system_theme = 0;  // 1 dark, 2 light
    int64_t theme_rebuilds = 0;
    int64_t theme_font_builds = 0;
    std::vector<char32_t> glyph_boxes;  // characters the last frame drew as boxes
    int32_t ui_level = 1;

    // Colour of the picture on screen (each grade's mask is its channel).
    GradingParams grade_a;
    GradingParams grade_b;
    bool input_space_manual = false;
    bool display_transform_on = false;  // the viewer's 3D LUT applies

    // Sound.
    float volume = 1.0f;
    bool sound_on = true;
    bool track_a_audio = true;
    bool track_b_audio = true;
    double audio_media_fps = 0.0;
    uint64_t audio_position = 0;  // samples at 48 kHz
    float out_rms = 0.0f;
    bool full_audio_ready = false;         // the clip on screen's whole track is in memory
    uint64_t full_audio_sample_count = 0;  // its floats (two per sample frame)

    // View.
    bool fullscreen = false;
    bool presentation = false;
    bool presentation_controls = false;  // presentation mode's panels are out
    float timeline_reveal = 1.0f;        // 0 hidden, 1 in place
    float media_reveal = 1.0f;           // the side panels likewise
    float inspector_reveal = 1.0f;
    int32_t rotation = 0;  // degrees
    bool flip_h = false;
    bool flip_v = false;
    float dpi_scale = 1.0f;

    // Track B.
    std::string track_b_path;
    bool track_b_movie = false;
    int32_t track_b_frames = 0;
    bool align_start_frames = true;
    std::string track_b_last_switch = "none";
};

// The whole answer line (without its newline), keys in ascending byte order.
// `add_live_reports`, when given, adds the running player's own reports to
// the answer before it is written once, and names the members it hands over
// as text already written (the per-row reports, most of the bytes at a
// thousand rows); those texts must outlive the call. The RAM fit's per-row reports are always kept that way.
using StatusLiveReports = std::function<std::vector<JsonMemberText>(nlohmann::json& answer)>;
// The line is written into `out`, whose room is kept for the next answer.
void WriteStatusSnapshot(std::string& out, const MainLoopState& state, const StatusFigures& figures,
                         const StatusLiveReports& add_live_reports = {});

// "fps" of the redraw figures: frames drawn during the second up to `now`.
int RedrawsInLastSecond(const MainLoopState& state, double now);

// The fingerprint of a list of clip paths: eight lower-case hex digits.
std::string RelatedClipsFingerprint(const std::vector<std::string>& paths);
