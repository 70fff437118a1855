/*
 * Decides on each tick which of the left, right and top elements are out, and moves their
 * fractions by one step. The handles are placed first, since a hot one may write a pin time that
 * the same tick's decision then reads. Each edge is next forced hidden, held, or left to its
 * dwell, grace and pin timers, and its fraction follows. The timers live in the caller's state and
 * reveals, so both must be carried from tick to tick.
 */
#include "app/panel_chrome/edge_auto_hide.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHandleHotHalfWidth = 50.0f;   // the top handle's hot zone, either side of the centre
constexpr float kHandleHotHalfHeight = 60.0f;  // the side handles', above and below the middle
// Handles sit 14 pixels in from their edge, so with a reach of 20 the pointer pins one from up to
// 34 pixels away, just inside the 35-pixel hot zone.
constexpr float kHandlePinReach = 20.0f;       // the pointer this near a hot handle pins its element

bool InsideWorkArea(const AutoHidePanelsInput& in) {
    return in.pointer_x >= in.work_x && in.pointer_y >= in.work_y && in.pointer_x < in.work_x + in.work_w &&
           in.pointer_y < in.work_y + in.work_h;
}

std::array<AutoHideHandle, 3> PlaceHandles(const AutoHidePanelsInput& in) {
    const float middle = in.work_y + in.work_h / 2.0f;
    std::array<AutoHideHandle, 3> handles{};
    handles[kAutoHideLeft] = {in.work_x + kEdgeHandleInset, middle, false};
    handles[kAutoHideRight] = {in.work_x + in.work_w - kEdgeHandleInset, middle, false};
    handles[kAutoHideTop] = {in.work_x + in.work_w / 2.0f, in.work_y + kEdgeHandleInset, false};
    const float below_top = in.pointer_y - in.work_y;
    handles[kAutoHideTop].hot = std::fabs(in.pointer_x - handles[kAutoHideTop].x) <= kHandleHotHalfWidth &&
                                below_top >= 0.0f && below_top <= kTopEdgeZone;
    const bool at_mid_height = std::fabs(in.pointer_y - middle) <= kHandleHotHalfHeight;
    handles[kAutoHideLeft].hot = at_mid_height && in.pointer_x - in.work_x <= kTopEdgeZone;
    handles[kAutoHideRight].hot = at_mid_height && in.work_x + in.work_w - in.pointer_x <= kTopEdgeZone;
    return handles;
}

// Rewrites the pin time on each tick the pointer is close, so the hold counts from the last such
// tick: at now 5 the pin time is 15, and the pin can hold until 17. A click needs only a hot
// handle, at whatever distance.
void PinFromHandles(const AutoHidePanelsInput& in, const std::array<AutoHideHandle, 3>& handles,
                    std::array<AutoHideReveal, 3>& reveals) {
    for (size_t i = 0; i < handles.size(); ++i) {
        const AutoHideHandle& h = handles[i];
        const bool close =
            std::fabs(in.pointer_x - h.x) <= kHandlePinReach && std::fabs(in.pointer_y - h.y) <= kHandlePinReach;
        if (h.hot && (in.button_clicked || close)) reveals[i].pin_time = in.now + kHandlePinAhead;
    }
}

bool Pinned(const AutoHideReveal& reveal) { return reveal.pin_time > 0.0; }

enum class Pin { None, Holds, RanOut };

// A pin shows its element until it runs out; then it is cleared.
Pin FollowPin(AutoHideReveal& reveal, double now) {
    if (!Pinned(reveal)) return Pin::None;
    if (now < reveal.pin_time + kPinHoldSeconds) return Pin::Holds;
    reveal.pin_time = -1.0;
    return Pin::RanOut;
}

// Shown: stays while the pointer is near (which also takes the pin's place),
// else goes a grace period after leaving. Hidden: comes after a dwell.
struct EdgeFacts {
    bool at_edge = false;
    bool near_bars = false;
    bool keep = false;  // the pointer is near enough to hold a shown element
    double dwell = 0.0;
};

void DecideEdge(const AutoHidePanelsInput& in, const EdgeFacts& facts, AutoHideEdgeState& edge,
                AutoHideReveal& reveal) {
    const Pin followed = FollowPin(reveal, in.now);
    const bool pin = followed == Pin::Holds;
    // A pin overrides the shown flag both ways: while it holds, the element shows with no dwell,
    // and when it runs out, the element hides with no grace.
    if (followed != Pin::None) edge.shown = pin;
    if (edge.shown) {
        edge.dwell_since = -1.0;
        if (facts.keep) {
            edge.grace_since = -1.0;
            // The pointer now holds the element, so leaving it starts the normal grace instead of
            // the rest of the pin.
            reveal.pin_time = -1.0;
        } else if (!pin) {
            // The first tick away starts the clock: away from 6.0, the element goes at the first
            // tick at or after 6.8.
            if (edge.grace_since < 0.0) edge.grace_since = in.now;
            if (in.now - edge.grace_since >= kEdgeGraceSeconds) {
                edge.shown = false;
                edge.grace_since = -1.0;
            }
        }
        return;
    }
    edge.grace_since = -1.0;
    // Losing any one condition restarts the dwell from zero, so separate short visits do not add
    // up.
    if (facts.at_edge && !facts.near_bars && !in.button_down && in.tool_free) {
        if (edge.dwell_since < 0.0) edge.dwell_since = in.now;
        if (in.now - edge.dwell_since >= facts.dwell) {
            edge.shown = true;
            edge.dwell_since = -1.0;
        }
    } else {
        edge.dwell_since = -1.0;
    }
}

void HoldShown(AutoHideEdgeState& edge) {
    edge.shown = true;
    edge.dwell_since = edge.grace_since = -1.0;
}

bool NearBottomBar(const AutoHidePanelsInput& in) {
    return in.bottom_bar_shown && in.pointer_y >= in.work_y + in.work_h - kNearBottomBar;
}

// Distances run from the window's edge, while the work area only limits where a dwell may begin. A
// hot handle counts as the edge too.
EdgeFacts SideFacts(const AutoHidePanelsInput& in, int side, bool hot) {
    const float from_edge = side == kAutoHideLeft ? in.pointer_x - in.view_x : in.view_x + in.view_w - in.pointer_x;
    EdgeFacts facts;
    facts.at_edge = (InsideWorkArea(in) && from_edge <= kEdgeDwellZone * in.scale) || hot;
    facts.near_bars = NearBottomBar(in) || (in.top_bar_shown && in.pointer_y < in.top_bar_bottom);
    facts.keep = from_edge <= kSideKeepZone * in.scale;
    facts.dwell = kSideDwellSeconds;
    return facts;
}

EdgeFacts TopFacts(const AutoHidePanelsInput& in, bool hot) {
    EdgeFacts facts;
    facts.at_edge = (InsideWorkArea(in) && in.pointer_y - in.view_y <= kTopEdgeZone) || hot;
    facts.near_bars = NearBottomBar(in);
    // With the window at y 0 and a bar 40 high, the bar stays while the pointer is above y 130.
    facts.keep = in.pointer_y < in.view_y + in.top_bar_height + kTopKeepBelowBar;
    facts.dwell = kTopDwellSeconds;
    return facts;
}

void MoveFraction(AutoHideReveal& reveal, bool shown, const AutoHidePanelsInput& in) {
    const float move = in.step * in.rate;
    // A modal leaves the shown flag alone, so an element still shown slides back once the modal
    // closes. At rate 6 and a step of 1/30, a full slide takes five ticks.
    const bool toward_shown = shown && !in.modal_open;
    reveal.fraction = std::clamp(reveal.fraction + (toward_shown ? move : -move), 0.0f, 1.0f);
}

}  // namespace

AutoHidePanelsOutput UpdateAutoHidePanels(const AutoHidePanelsInput& in, AutoHideState& state,
                                          std::array<AutoHideReveal, 3>& reveals) {
    AutoHidePanelsOutput out;
    out.handles = PlaceHandles(in);
    PinFromHandles(in, out.handles, reveals);
    // A fresh state has first_seen at -1, so resetting the state starts the show-all period again.
    if (state.first_seen < 0.0) state.first_seen = in.now;
    const bool show_all = in.now - state.first_seen < kShowAllSeconds || in.just_entered_full_screen;
    for (int i = 0; i < 3; ++i) {
        AutoHideEdgeState& edge = state.edges[i];
        // The order sets the precedence: an edge with nothing to show stays hidden even when
        // pinned, in use or in the show-all period.
        if ((i == kAutoHideTop && in.top_forced_hidden) || in.no_panel[i]) {
            edge = AutoHideEdgeState{};
        } else if (in.user_pinned[i] || in.in_use[i] || show_all) {
            HoldShown(edge);
        } else {
            const bool hot = out.handles[i].hot;
            DecideEdge(in, i == kAutoHideTop ? TopFacts(in, hot) : SideFacts(in, i, hot), edge, reveals[i]);
        }
        MoveFraction(reveals[i], edge.shown, in);
    }
    // A running dwell or grace needs the frames that end it, pointer still or not.
    out.animating = show_all;
    for (const AutoHideEdgeState& edge : state.edges)
        out.animating = out.animating || edge.dwell_since >= 0.0 || edge.grace_since >= 0.0;
    for (const AutoHideReveal& reveal : reveals)
        out.animating = out.animating || (reveal.fraction > 0.0f && reveal.fraction < 1.0f) || Pinned(reveal);
    return out;
}
