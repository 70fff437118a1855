/*
 * Keeps the panels' flags, slides and layout word in step as full screen and auto-hide come and
 * go. FollowFullScreen settles the mode and saves or restores the panels when it changes,
 * AnimateAutoHidePanels moves the slides by one step, and PublishAutoHideResult turns the result
 * into flags. Those flags feed the next layout word, which is why the word is recomputed only when
 * the previous tick ran in neither mode. Commands and menu choices act on the same
 * FullScreenPanels record.
 */
#include "app/panel_chrome/panel_auto_hide.h"

#include <algorithm>

namespace {

constexpr int32_t kSlidingPanels = 3;  // the paint tools float and do not slide

bool ChosenClosed(const PanelChoices& choices, int32_t slot) {
    return (slot == kPanelMedia && choices.media_closed) || (slot == kPanelInspector && choices.inspector_closed);
}

bool PointerInside(const AutoHideInput& in) {
    return in.pointer_x >= 0.0f && in.pointer_y >= 0.0f && in.pointer_x < in.width && in.pointer_y < in.height;
}

bool TimelineWanted(TimelineAutoHide& timeline, const AutoHideInput& in) {
    TimelineAutoHideInput t;
    t.now = in.now;
    t.forced = in.peeking[kPanelTimeline];
    // Outside the zone a hidden timeline cannot start its delay and a shown one starts to hide; a
    // peek is passed as forced and skips both.
    t.in_zone = !in.just_entered && in.edge_reveal[kPanelTimeline] && PointerInside(in);
    t.pointer_y = in.pointer_y;
    t.reveal_line = in.height - kBottomEdgeZone * in.scale;
    // With a height of 1000, scale 1 and a timeline 240 high, the pointer calls it from y 970 down
    // but keeps it from y 760 down.
    t.keep_line = in.height - in.extent[kPanelTimeline];
    t.button_held = in.button_down;
    t.tool_allows = in.pointer_tool_free;
    t.comparing = in.comparing;
    return timeline.Step(t);
}

// Slots count the timeline first and edges do not, so an edge array indexed by slot would give the
// wrong panel.
int32_t EdgeOfSlot(int32_t slot) { return slot == kPanelMedia ? kAutoHideLeft : kAutoHideRight; }

// The side panels: a peek counts as use; a side that may not slide in now
// (closed from the Window menu, or in presentation mode) stays away.
void MoveSidePanels(PanelSlides& slides, const AutoHideInput& input, AutoHideResult& result) {
    AutoHidePanelsInput edges = input.edges;
    edges.now = input.now;
    edges.step = std::clamp(input.step, 0.0f, kLongestSlideStep);
    edges.rate = input.speed;
    bool any = false;
    for (int32_t slot = kPanelMedia; slot <= kPanelInspector; ++slot)
        any = any || input.edge_reveal[slot] || input.peeking[slot];
    if (!any) {
        // With neither side able to show, the state is reset, so the show-all period starts again
        // when one next can.
        slides.edges = AutoHideState{};
        slides.edge_reveals = {};
    }
    for (int32_t slot = kPanelMedia; slot <= kPanelInspector; ++slot) {
        edges.in_use[EdgeOfSlot(slot)] = edges.in_use[EdgeOfSlot(slot)] || input.peeking[slot];
        // An edge whose panel may not slide in would start a dwell at every
        // frame the pointer rests there, asking for frames that bring nothing.
        edges.no_panel[EdgeOfSlot(slot)] = !input.edge_reveal[slot] && !input.peeking[slot];
    }
    if (any) result.moving = UpdateAutoHidePanels(edges, slides.edges, slides.edge_reveals).animating || result.moving;
    for (int32_t slot = kPanelMedia; slot <= kPanelInspector; ++slot) {
        const int32_t edge = EdgeOfSlot(slot);
        // Such a side is gone at once, without sliding out, and any pin its handle wrote this tick
        // is dropped.
        if (!input.edge_reveal[slot] && !input.peeking[slot]) {
            slides.edges.edges[edge] = AutoHideEdgeState{};
            slides.edge_reveals[edge] = AutoHideReveal{};
        }
        const float before = slides.amount[slot];
        slides.amount[slot] = slides.edge_reveals[edge].fraction;
        result.wanted[slot] = slides.edges.edges[edge].shown;
        if (slides.amount[slot] != before) result.moving = true;
    }
}

}  // namespace

bool TimelineAutoHide::Step(const TimelineAutoHideInput& in) {
    if (in.forced) {
        shown = true;
        reveal_since = hide_since = -1.0;
        return shown;
    }
    if (!shown) {
        hide_since = -1.0;
        // Only a step with the pointer away from the bottom edge arms the timeline, so a pointer
        // already resting there at the start, or after a drag, does not call it.
        if (!in.in_zone || in.pointer_y < in.reveal_line) {
            armed = true;
            reveal_since = -1.0;
        } else if (in.button_held || in.comparing || !in.tool_allows) {
            armed = false;
            reveal_since = -1.0;
        } else if (armed) {
            if (reveal_since < 0.0) reveal_since = in.now;
            // Resting from 10.0, it shows at the first step at or after 10.35. The start time is
            // kept across steps, so the pointer may move within the zone.
            if (in.now - reveal_since >= kTimelineRevealDelay) {
                shown = true;
                reveal_since = -1.0;
            }
        }
        return shown;
    }
    if (in.in_zone && in.pointer_y >= in.keep_line) {
        hide_since = -1.0;
        return shown;
    }
    if (hide_since < 0.0) hide_since = in.now;
    if (in.now - hide_since >= kTimelineHideDelay) {
        shown = armed = false;
        reveal_since = hide_since = -1.0;
    }
    return shown;
}

// The first call only records the wipe, as there is nothing to compare it with. Moves are noted
// while compare is off too, so switching it on within a second of one returns true at once.
bool WipeMotion::Follow(bool compare_on, float wipe_position, float wipe_angle, double now) {
    if (seen && (wipe_position != position || wipe_angle != angle)) moved_at = now;
    seen = true;
    position = wipe_position;
    angle = wipe_angle;
    return compare_on && moved_at >= 0.0 && now - moved_at < kWipeInUseSeconds;
}

bool KeepOrNegate(bool a, bool b, bool c, bool d) { return (c || d) ? a : !b; }

// A set bit means hidden: with all flags on and media closed by choice, only the media bit is set.
// The previous tick's modes count because the flags still hold what that tick left in them.
uint32_t ComputePanelLayout(uint32_t layout, bool previous_auto_hide, bool previous_full_screen,
                            const PanelFlags& flags, const PanelChoices& choices) {
    uint32_t word = 0;
    for (int32_t slot = 0; slot < static_cast<int32_t>(flags.size()); ++slot) {
        const bool shown = flags[slot] && !ChosenClosed(choices, slot);
        if (KeepOrNegate((layout & PanelBit(slot)) != 0, shown, previous_full_screen, previous_auto_hide))
            word |= PanelBit(slot);
    }
    return word;
}

namespace {

// Auto-hide switched on in the window: the panels stay where they are for a
// moment, then slide away like those over the full-screen picture.
void StartWindowedAutoHide(FullScreenPanels& panels, double now) {
    panels.entered_at = now;
    panels.peek_since.fill(-1.0);
    // The cleared state starts the show-all period for the side panels. MoveSidePanels copies each
    // edge's fraction into the slide amount, so the fractions set below must match the amounts or
    // the panels would jump.
    panels.slides.edges = AutoHideState{};
    panels.slides.edge_reveals = {};
    for (size_t slot = 0; slot < panels.flags.size(); ++slot) {
        panels.slides.amount[slot] = panels.flags[slot] ? 1.0f : 0.0f;
    }
    panels.slides.edge_reveals[kAutoHideLeft].fraction = panels.slides.amount[kPanelMedia];
    panels.slides.edge_reveals[kAutoHideRight].fraction = panels.slides.amount[kPanelInspector];
    panels.slides.timeline = TimelineAutoHide{};
    panels.slides.timeline.shown = panels.flags[kPanelTimeline];
}

}  // namespace

bool FollowFullScreen(FullScreenPanels& panels, bool full_screen, bool presentation, bool auto_hide_setting,
                      double now) {
    // Runs before the previous-mode fields are overwritten and before entering full screen changes
    // the flags, so the saved layout describes the panels as they were until then.
    panels.layout = ComputePanelLayout(panels.layout, panels.previous_auto_hide, panels.previous_full_screen,
                                       panels.flags, panels.choices);
    if (full_screen && !panels.previous_full_screen) {
        panels.saved_flags = panels.flags;
        panels.saved_layout = panels.layout;
        panels.saved_choices = panels.choices;
        panels.entered_at = now;
        panels.peek_since.fill(-1.0);
        panels.flags =
            PanelOpenFlagsFor(kPanelsEnterFullScreen, panels.saved_flags, HiddenByLayout(panels.layout), presentation);
        // Full screen opens on the picture alone; the panels come when called.
        panels.slides = PanelSlides{};
    } else if (!full_screen && panels.previous_full_screen) {
        panels.flags = PanelOpenFlagsFor(kPanelsLeaveFullScreen, panels.saved_flags,
                                         HiddenByLayout(panels.saved_layout), presentation);
        panels.layout = panels.saved_layout;
        panels.choices = panels.saved_choices;
        for (size_t slot = 0; slot < panels.flags.size(); ++slot) {
            panels.slides.amount[slot] = panels.flags[slot] ? 1.0f : 0.0f;
        }
    }
    panels.previous_full_screen = full_screen;
    const bool auto_hide = full_screen || presentation || auto_hide_setting;
    if (auto_hide && !panels.previous_auto_hide && !full_screen) StartWindowedAutoHide(panels, now);
    if (panels.previous_auto_hide && !auto_hide)
        panels.flags = PanelOpenFlagsFor(kPanelsNeitherFullScreenNorAutoHide, panels.saved_flags,
                                         HiddenByLayout(panels.layout), presentation);
    panels.previous_auto_hide = auto_hide;
    return auto_hide;
}

AutoHideResult AnimateAutoHidePanels(PanelSlides& slides, const AutoHideInput& input) {
    AutoHideResult result;
    const float step = std::clamp(input.step, 0.0f, kLongestSlideStep);
    float& amount = slides.amount[kPanelTimeline];
    const float before = amount;
    const float move = input.speed * step;
    result.wanted[kPanelTimeline] = TimelineWanted(slides.timeline, input);
    amount = std::clamp(amount + (result.wanted[kPanelTimeline] ? move : -move), 0.0f, 1.0f);
    if (amount != before || (amount > 0.0f && amount < 1.0f)) result.moving = true;
    MoveSidePanels(slides, input, result);
    // A timeline waiting out its delay needs the frames that end it.
    if (slides.timeline.Waiting()) result.moving = true;
    result.reveal = slides.amount;
    return result;
}

std::array<bool, 3> PeekingPanels(FullScreenPanels& panels, double now) {
    std::array<bool, 3> peeking{};
    for (size_t slot = 0; slot < peeking.size(); ++slot) {
        double& since = panels.peek_since[slot];
        // A peek begun at 7.0 lasts until just before 9.0 and is then cleared, so this call
        // changes the record. A start time of 0 or less means no peek.
        if (since > 0.0 && now - since >= kPeekSeconds) since = -1.0;
        peeking[slot] = since > 0.0;
    }
    return peeking;
}

void PublishAutoHideResult(FullScreenPanels& panels, const AutoHideResult& result) {
    panels.slides.amount = result.reveal;
    // The loop stops before the paint tools, whose flag stays as it was.
    for (int32_t slot = 0; slot < kSlidingPanels; ++slot) panels.flags[slot] = result.reveal[slot] > 0.0f;
}

void TogglePanel(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now) {
    if (auto_hide) {
        // Less than half out counts as hidden and starts a peek. Otherwise only a running peek is
        // ended, and the pointer or a pin may still hold the panel.
        if (slot < kSlidingPanels) panels.peek_since[slot] = panels.slides.amount[slot] < 0.5f ? now : -1.0;
        return;
    }
    panels.flags[slot] = !panels.flags[slot];
    // The choice follows the flag so that PanelReveal and the layout word agree with it; a closed
    // choice left behind would keep the panel hidden.
    if (slot == kPanelMedia) panels.choices.media_closed = !panels.flags[slot];
    if (slot == kPanelInspector) panels.choices.inspector_closed = !panels.flags[slot];
}

void ChooseMediaPanelClosed(FullScreenPanels& panels, bool closed, bool auto_hide) {
    panels.choices.media_closed = closed;
    if (closed) {
        panels.flags[kPanelMedia] = false;
        panels.slides.amount[kPanelMedia] = 0.0f;
    } else if (!auto_hide) {
        panels.flags[kPanelMedia] = true;
    }
}

float PanelReveal(const FullScreenPanels& panels, PanelSlot slot, bool auto_hide) {
    if (auto_hide) return panels.slides.amount[slot];
    return panels.flags[slot] && !ChosenClosed(panels.choices, slot) ? 1.0f : 0.0f;
}
