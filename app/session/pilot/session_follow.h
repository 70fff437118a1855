#pragma once
// Following the pilot's view: its framing (relative to this viewer), flips
// and grade are shown while this seat follows; the user may look around on
// their own (a divergence), and 4 s after the last touch the view glides
// back to the pilot's framing. The pilot's grade is shown over the row's own,
// which the row keeps (and saves).
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/session/pilot/session_view_message.h"

struct FollowViewState {
    uint64_t views_taken = 0;  // the session's view count when last read
    PilotView pilot;
    bool pilot_known = false;
    uint64_t applied = 0;       // pilot views applied while following
    uint64_t applied_view = 0;  // the view count last counted as applied
    PilotView compare_view;     // the pilot's view whose compare was last put on screen

    // The divergence: both flags clear together.
    bool diverged = false;
    bool returning = false;
    double divergence_time = 0.0;  // seconds, last confirmed
    std::string session_id;        // the session and pilot when it began
    std::string pilot_id;
    double return_start = 0.0;
    ViewState return_from;
    uint64_t divergences = 0;

    // Last tick's shot and view.
    int32_t last_row = -1;
    int32_t last_segment = -1;
    ViewState last_view;

    // The framing the session last put on screen; kept for good once set, so
    // that a pilot framing put on screen is never taken for a local move.
    std::optional<ViewState> session_framing;
    bool look_shown = false;  // the pilot's grade and flips are on screen
};

struct FollowFacts {
    bool in_session = false;
    bool drives = false;  // this seat is the pilot
    bool synced = false;  // this seat follows the pilot
    std::string session_id;
    double now = 0.0;  // seconds
    int32_t row = -1;
    int32_t segment = 0;   // the view's range of the shown clip
    std::string pilot_id;  // the first seat marked as driving; empty none
    float displayed_width = 0.0f;
    float displayed_height = 0.0f;
    bool mouse_held = false;
};

struct FollowOutcome {
    bool show_pilot_look = false;  // grade and flips of the pilot
    // The pilot's compare (A/B on, view, wipe) goes on screen only as the
    // look comes on or the pilot's view changes: between the two, and when
    // the same view comes again (the resend each newcomer brings, or a fitted
    // pilot's new fit zoom), a track B this seat loads itself stays on screen.
    bool show_pilot_compare = false;
    bool restore_own_look = false;  // following ended: the row's own look comes back
    double wake_at = -1.0;          // the tick wanted by then (seconds); negative none
    std::string log_line;
};

inline constexpr double kLocalViewReturnSeconds = 4.0;
inline constexpr double kLocalViewGlideSeconds = 0.3;

// Reads a newly received pilot view (the session's last one).
void TakePilotView(FollowViewState& follow, const nlohmann::json& message, uint64_t views_received);

// Puts a framing of the session on screen: zoom clamped to 0.01..100, pan
// and fit; it is recorded as the last framing the session applied.
void ApplySessionFraming(FollowViewState& follow, ViewState& view, const ViewState& framing);

// Ends a divergence at once; a following seat that knows the pilot's view
// shows its framing without a glide. The log line, or empty when no
// divergence ran.
std::string ReturnToPilotFraming(FollowViewState& follow, const FollowFacts& facts, ViewState& view,
                                 const std::string& reason);

// Once a tick, after the interface is drawn: keeps `view` (the shown range's
// zoom, pan and fit) on the pilot's framing, lets a local move diverge from
// it and brings it back.
FollowOutcome FollowPilotFraming(FollowViewState& follow, const FollowFacts& facts, ViewState& view);

// "local_view" of the session status: null when not following.
nlohmann::json LocalViewJson(const FollowViewState& follow, bool following);
