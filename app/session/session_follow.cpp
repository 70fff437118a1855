/*
 * Decides on each call which view a following seat shows: the pilot's framing, the user's own, or
 * a glide between them. TakePilotView stores a newly received pilot view, and FollowPilotView
 * compares the live view with the last applied one to notice that the user moved it. All memory
 * between calls is in FollowViewState. The caller must show the returned view before the next
 * call, or the difference counts as a touch.
 */
#include "app/session/session_follow.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// Two fitted views match whatever zoom and pan they hold; otherwise the tolerances keep rounding
// from passing for a touch.
bool SameFraming(const ViewState& a, const ViewState& b) {
    if (a.fit != b.fit) return false;
    if (a.fit) return true;
    return std::fabs(a.zoom - b.zoom) < 1e-4f && std::fabs(a.pan_x - b.pan_x) < 0.01f &&
           std::fabs(a.pan_y - b.pan_y) < 0.01f;
}

ViewState Glide(const ViewState& from, const ViewState& to, double t) {
    const double s = (3.0 - 2.0 * t) * t * t;
    ViewState view;
    view.fit = false;
    const double z0 = std::log(std::max(0.0001f, from.zoom));
    const double z1 = std::log(std::max(0.0001f, to.zoom));
    view.zoom = static_cast<float>(std::exp(z0 + (z1 - z0) * s));
    view.pan_x = static_cast<float>(from.pan_x + (to.pan_x - from.pan_x) * s);
    view.pan_y = static_cast<float>(from.pan_y + (to.pan_y - from.pan_y) * s);
    return view;
}

}  // namespace

void TakePilotView(FollowViewState& follow, const nlohmann::json& message, uint64_t views_received) {
    if (views_received == follow.views_taken) return;
    follow.views_taken = views_received;
    follow.pilot = ReadViewStateMessage(message);
    follow.pilot_known = true;
}

FollowOutcome FollowPilotView(FollowViewState& follow, const FollowFacts& facts) {
    FollowOutcome out;
    if (!facts.following || !follow.pilot_known) {
        // Clearing last_applied keeps the user's own view from counting as a touch when following
        // starts again. restore_own_look is true only on the first call after the pilot's look was
        // shown.
        follow.local_active = follow.returning = false;
        follow.last_applied.reset();
        out.restore_own_look = follow.look_shown;
        follow.look_shown = false;
        follow.last_row = facts.row;
        return out;
    }
    out.show_pilot_look = true;
    follow.look_shown = true;
    if (follow.applied_view != follow.views_taken) {
        follow.applied_view = follow.views_taken;
        ++follow.applied;
    }
    const ViewState target =
        PilotFraming(follow.pilot, facts.view.zoom, facts.displayed_width, facts.displayed_height);
    const bool row_changed = facts.row != follow.last_row;
    follow.last_row = facts.row;

    if (follow.local_active && (row_changed || facts.pilot_id != follow.pilot_id)) {
        follow.local_active = follow.returning = false;
        out.log_line = std::string("[Session] local view back to the pilot's framing: ") +
                       (row_changed ? "a change of shot" : "a change of pilot");
    } else if (!row_changed && follow.last_applied && !SameFraming(facts.view, *follow.last_applied)) {
        // The user moved the view: it stays theirs for a while.
        if (!follow.local_active) follow.pilot_id = facts.pilot_id;
        follow.local_active = true;
        // A move during the glide cancels it, and the wait starts over from this touch.
        follow.returning = false;
        follow.last_touch = facts.now;
        ++follow.hands;
    }
    if (follow.local_active) {
        if (!follow.returning && !facts.mouse_held && facts.now - follow.last_touch >= kLocalViewReturnSeconds) {
            follow.returning = true;
            follow.return_start = facts.now;
            follow.return_from = facts.view;
        }
        // Frames must keep coming without input, or neither the wait nor the glide would advance.
        out.wants_next_frame = true;
        if (!follow.returning) {
            // The user's view becomes the reference, so a view left still is no new touch and the
            // wait can run out.
            follow.last_applied = facts.view;
            return out;
        }
        const double t = (facts.now - follow.return_start) / kLocalViewGlideSeconds;
        // A fitted pilot has no zoom to glide to: the view snaps back.
        if (t < 0.999999999 && !target.fit) {
            out.view = Glide(follow.return_from, target, std::max(t, 0.0));
            follow.last_applied = out.view;
            return out;
        }
        follow.local_active = follow.returning = false;
    }
    if (!SameFraming(facts.view, target)) out.view = target;
    follow.last_applied = target;
    return out;
}

nlohmann::json LocalViewJson(const FollowViewState& follow, bool following) {
    if (!following) return nullptr;
    return {{"local", follow.local_active}, {"returning", follow.local_active && follow.returning}, {"hands", follow.hands}};
}
