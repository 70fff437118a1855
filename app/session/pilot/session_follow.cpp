/*
 * Keeps this seat's view on the followed pilot's framing, lets a local zoom or pan hold for a
 * while, then brings the framing back. TakePilotView stores the newest pilot view;
 * FollowPilotFraming, run once a tick, settles whether the pilot's look is shown and then ends,
 * starts or continues a divergence. All memory between ticks lives in FollowViewState, while
 * requests to the caller leave in FollowOutcome. Framings reach the view through
 * ApplySessionFraming, whose record lets a later tick tell the session's own change from a user's
 * move.
 */
#include "app/session/pilot/session_follow.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

// Two fitted views never differ; otherwise any change of fit, zoom or pan
// does (a NaN included).
bool FramingDiffers(const ViewState& now, const ViewState& before) {
    if (now.fit && before.fit) return false;
    return now.fit != before.fit || !(now.zoom == before.zoom) || !(now.pan_x == before.pan_x) ||
           !(now.pan_y == before.pan_y);
}

bool Follows(const FollowFacts& facts) { return facts.in_session && !facts.drives && facts.synced; }

// Worked out afresh at each call, so a new pilot view or a resized picture moves the target even
// during a glide.
ViewState TargetOf(const FollowViewState& follow, const FollowFacts& facts, const ViewState& view) {
    return PilotFramingLocal(follow.pilot, view.zoom, facts.displayed_width, facts.displayed_height);
}

// Eases in and out: t = 0.25 gives s = 0.15625, and t = 0.5 gives s = 0.5.
ViewState Glide(const ViewState& from, const ViewState& to, double t) {
    const double s = (3.0 - 2.0 * t) * t * t;
    ViewState view;
    view.fit = false;
    // Zoom is blended by its logarithm, so halfway from 1 to 4 is 2 and not 2.5. The floor keeps a
    // zero or negative zoom out of the logarithm.
    const double z0 = std::log(std::max(0.0001f, from.zoom));
    const double z1 = std::log(std::max(0.0001f, to.zoom));
    view.zoom = static_cast<float>(std::exp(z0 + (z1 - z0) * s));
    view.pan_x = static_cast<float>(from.pan_x + (to.pan_x - from.pan_x) * s);
    view.pan_y = static_cast<float>(from.pan_y + (to.pan_y - from.pan_y) * s);
    return view;
}

// Whether the follower would show the same: a fitted pilot's zoom and pan
// follow its own viewer's size, while the follower fits to its own.
bool SameViewShown(const PilotView& now, const PilotView& before) {
    if (!now.view.fit || !before.view.fit) return now == before;
    PilotView refitted = now;
    refitted.view = before.view;
    return refitted == before;
}

void ShowOrDropPilotLook(FollowViewState& follow, const FollowFacts& facts, FollowOutcome& out) {
    if (!Follows(facts) || !follow.pilot_known) {
        // True for a single tick, because look_shown is cleared right after it is read.
        out.restore_own_look = follow.look_shown;
        follow.look_shown = false;
        return;
    }
    const bool look_comes_on = !follow.look_shown;
    out.show_pilot_look = follow.look_shown = true;
    const bool new_view = follow.applied_view != follow.views_taken;
    out.show_pilot_compare = look_comes_on || (new_view && !SameViewShown(follow.pilot, follow.compare_view));
    // Stored only when the compare goes out, so later views are measured against the one last put
    // on screen, not the one last received.
    if (out.show_pilot_compare) follow.compare_view = follow.pilot;
    if (new_view) {
        follow.applied_view = follow.views_taken;
        ++follow.applied;
    }
}

// A divergence that no longer holds: false when the tick goes on.
bool EndDivergenceIfDue(FollowViewState& follow, const FollowFacts& facts, bool should_follow, bool same_shot,
                        ViewState& view, FollowOutcome& out) {
    // The view is left as it stands; if this seat still follows, the rest of the tick treats it as
    // not diverged.
    if (!should_follow || facts.session_id != follow.session_id) {
        follow.diverged = follow.returning = false;  // silently
        return false;
    }
    if (!same_shot) {
        out.log_line = ReturnToPilotFraming(follow, facts, view, "a change of shot");
        return true;
    }
    if (facts.pilot_id != follow.pilot_id) {
        out.log_line = ReturnToPilotFraming(follow, facts, view, "a change of pilot");
        return true;
    }
    return false;
}

void ReturnStep(FollowViewState& follow, const FollowFacts& facts, ViewState& view) {
    // The wait counts from the last confirmed move. A held mouse button delays the start of the
    // return but does not stop one under way. The 4000 ms must agree with kLocalViewReturnSeconds,
    // from which the wake time is computed.
    if (!follow.returning && !facts.mouse_held && (facts.now - follow.divergence_time) * 1000.0 >= 4000.0) {
        follow.returning = true;
        follow.return_start = facts.now;
        follow.return_from = view;
    }
    if (!follow.returning) return;
    const ViewState target = TargetOf(follow, facts, view);
    const double t = (facts.now - follow.return_start) / kLocalViewGlideSeconds;
    // A fitted pilot has no zoom to glide to: the view snaps back.
    if (t >= 0.999999999 || target.fit) {
        ApplySessionFraming(follow, view, target);
        follow.diverged = follow.returning = false;
        return;
    }
    ApplySessionFraming(follow, view, Glide(follow.return_from, target, std::max(t, 0.0)));
}

}  // namespace

void TakePilotView(FollowViewState& follow, const nlohmann::json& message, uint64_t views_received) {
    if (views_received == follow.views_taken) return;
    follow.views_taken = views_received;
    follow.pilot = ReadViewStateMessage(message);
    follow.pilot_known = true;
}

void ApplySessionFraming(FollowViewState& follow, ViewState& view, const ViewState& framing) {
    view.zoom = std::clamp(framing.zoom, 0.01f, 100.0f);
    view.pan_x = framing.pan_x;
    view.pan_y = framing.pan_y;
    view.fit = framing.fit;
    // Recorded after the clamp, so that it equals what is on screen when a later tick compares the
    // two.
    follow.session_framing = view;
}

std::string ReturnToPilotFraming(FollowViewState& follow, const FollowFacts& facts, ViewState& view,
                                 const std::string& reason) {
    if (!follow.diverged && !follow.returning) return {};
    follow.diverged = follow.returning = false;
    // A seat that no longer follows keeps its view, yet the divergence ends and the log line is
    // still returned.
    if (Follows(facts) && follow.pilot_known) ApplySessionFraming(follow, view, TargetOf(follow, facts, view));
    return "[Session] local view back to the pilot's framing: " + reason;
}

FollowOutcome FollowPilotFraming(FollowViewState& follow, const FollowFacts& facts, ViewState& view) {
    FollowOutcome out;
    ShowOrDropPilotLook(follow, facts, out);
    // Another shot brings another view without any hand on it, so a difference counts as a move
    // only within the same row and segment.
    const bool same_shot = facts.row == follow.last_row && facts.segment == follow.last_segment;
    const bool moved = same_shot && FramingDiffers(view, follow.last_view);
    const bool should_follow = (follow.diverged || moved) && Follows(facts);
    const bool ended = follow.diverged && EndDivergenceIfDue(follow, facts, should_follow, same_shot, view, out);
    if (!ended) {
        // A framing applied between ticks, as by ReturnToPilotFraming, also differs from
        // last_view; matching session_framing shows that it was no local move.
        if (should_follow && moved && (!follow.session_framing || FramingDiffers(view, *follow.session_framing))) {
            if (!follow.diverged) {
                follow.session_id = facts.session_id;
                follow.pilot_id = facts.pilot_id;
            }
            // A further move during the wait starts it again: moves at 10.0 s and 12.5 s put the
            // return at 16.5 s.
            follow.divergence_time = facts.now;
            ++follow.divergences;
            follow.diverged = true;
        }
        if (follow.diverged && follow.pilot_known) {
            // This may finish the return and clear diverged, in which case no wake is asked for.
            ReturnStep(follow, facts, view);
            if (follow.diverged)
                out.wake_at = follow.returning ? facts.now : follow.divergence_time + kLocalViewReturnSeconds;
        } else if (!follow.diverged && Follows(facts) && follow.pilot_known) {
            // Not looking around: the pilot's framing stays on screen.
            const ViewState target = TargetOf(follow, facts, view);
            if (FramingDiffers(view, target) || view.fit != target.fit) ApplySessionFraming(follow, view, target);
        }
    }
    follow.last_row = facts.row;
    follow.last_segment = facts.segment;
    // Taken after the session's own changes to the view, so the next tick does not see them as
    // moves.
    follow.last_view = view;
    return out;
}

nlohmann::json LocalViewJson(const FollowViewState& follow, bool following) {
    if (!following) return nullptr;
    return {
        {"local", follow.diverged}, {"returning", follow.diverged && follow.returning}, {"hands", follow.divergences}};
}
