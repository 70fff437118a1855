#pragma once
// Following the pilot's view: its framing (relative to this viewer), flips
// and grade are shown while this seat follows; the user may look around on
// their own, and 4 s after the last touch the view glides back to the
// pilot's framing. The pilot's grade is shown over the row's own, which the
// row keeps (and saves).
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/loop/main_loop_state.h"
#include "app/session/session_view_message.h"

struct FollowViewState {
    uint64_t views_taken = 0;  // the session's view count when last read
    PilotView pilot;
    bool pilot_known = false;
    uint64_t applied = 0;       // pilot views applied while following
    uint64_t applied_view = 0;  // the view count last counted as applied

    bool local_active = false;
    bool returning = false;
    double last_touch = 0.0;
    double return_start = 0.0;
    ViewState return_from;
    uint64_t hands = 0;
    std::optional<ViewState> last_applied;
    int32_t last_row = -1;
    std::string pilot_id;  // the pilot when looking around began
    bool look_shown = false;  // the pilot's grade and flips are on screen
};

struct FollowFacts {
    bool following = false;  // in a session, synced, not the pilot, the pilot's view known
    double now = 0.0;        // seconds
    int32_t row = -1;
    std::string pilot_id;
    ViewState view;          // the live view
    float displayed_width = 0.0f;
    float displayed_height = 0.0f;
    bool mouse_held = false;
};

struct FollowOutcome {
    std::optional<ViewState> view;  // the view to show now
    bool show_pilot_look = false;   // grade and flips of the pilot
    bool restore_own_look = false;  // following ended: the row's own look comes back
    bool wants_next_frame = false;  // a return is under way or due
    std::string log_line;
};

inline constexpr double kLocalViewReturnSeconds = 4.0;
inline constexpr double kLocalViewGlideSeconds = 0.3;

// Reads a newly received pilot view (the session's last one).
void TakePilotView(FollowViewState& follow, const nlohmann::json& message, uint64_t views_received);
FollowOutcome FollowPilotView(FollowViewState& follow, const FollowFacts& facts);
// "local_view" of the session status: null when not following.
nlohmann::json LocalViewJson(const FollowViewState& follow, bool following);
