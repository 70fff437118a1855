#pragma once
// The panels around full screen: which of the four panels are on, the layout
// word that remembers which ones the user hid, what is saved on entering full
// screen and given back on leaving it, and the sliding auto-hide that brings
// the timeline in at the bottom edge and the side panels at theirs while the
// pointer calls them. Plain arithmetic, tested without a window; the tick
// feeds it the pointer and the frame time. Main thread.
#include <array>
#include <cstdint>

#include "app/panel_chrome/edge_auto_hide.h"
#include "playback/panels/panel_flags.h"

inline constexpr float kPanelSlideSpeed = 6.0f;            // slide amount per second
inline constexpr float kLongestSlideStep = 1.0f / 30.0f;   // a slow frame does not jump
inline constexpr double kQuietAfterFullScreenEntry = 2.0;  // seconds without edge reveals
inline constexpr double kPeekSeconds = 2.0;                // a panel command shows a hidden panel this long
inline constexpr float kBottomEdgeZone = 30.0f;            // pixels at the bottom that call the timeline

// The side panels the user closed from the Window menu: they stay out of the
// way in full screen too.
struct PanelChoices {
    bool media_closed = false;
    bool inspector_closed = false;
};

inline constexpr double kTimelineRevealDelay = 0.35;  // the pointer rests at the bottom this long first
inline constexpr double kTimelineHideDelay = 0.8;     // and has left it this long before it hides
inline constexpr double kWipeInUseSeconds = 1.0;      // a wipe moved this recently is still being used

// When the A/B wipe last moved, from its position and angle seen each frame:
// a wipe dragged near the bottom edge must not call the timeline over it.
struct WipeMotion {
    bool seen = false;
    float position = 0.0f;
    float angle = 0.0f;
    double moved_at = -1.0;  // seconds; -1 never
    // Notes the wipe as it is at `now`; true while compare is on and the wipe
    // moved less than kWipeInUseSeconds ago.
    bool Follow(bool compare_on, float wipe_position, float wipe_angle, double now);
};

struct TimelineAutoHideInput {
    double now = 0.0;      // seconds
    bool forced = false;   // pinned, a peek or the shortcut
    bool in_zone = false;  // the pointer is in the work area and may call the timeline
    float pointer_y = 0.0f;
    float reveal_line = 0.0f;  // the bottom of the area - 30 x scale
    float keep_line = 0.0f;    // the bottom of the area - the timeline's height
    bool button_held = false;
    bool tool_allows = true;  // no drawing tool, or the laser pointer
    bool comparing = false;   // the A/B wipe moved within the last second
};

// Whether the full-screen timeline shows: it comes a moment after the pointer
// rests at the bottom edge (never while a button is held or a drawing tool is
// out; the pointer then has to leave and come back) and goes a moment after
// the pointer leaves it.
struct TimelineAutoHide {
    bool shown = false;
    bool armed = false;
    double reveal_since = -1.0;
    double hide_since = -1.0;
    bool Step(const TimelineAutoHideInput& in);
    bool Waiting() const { return reveal_since >= 0.0 || hide_since >= 0.0; }
    bool operator==(const TimelineAutoHide&) const = default;
};

struct PanelSlides {
    std::array<float, 4> amount{};  // 0 hidden, 1 in place
    TimelineAutoHide timeline;
    AutoHideState edges;                           // the side panels' dwell and grace
    std::array<AutoHideReveal, 3> edge_reveals{};  // left (media), right (inspector), top bar
};

struct FullScreenPanels {
    PanelFlags flags{true, true, true, true};
    uint32_t layout = 0;
    PanelChoices choices;
    PanelFlags saved_flags{true, true, true, true};
    uint32_t saved_layout = 0;
    PanelChoices saved_choices;
    double entered_at = 0.0;                             // when full screen or auto-hide began; 0 never
    std::array<double, 3> peek_since{-1.0, -1.0, -1.0};  // timeline, media, inspector; -1 none
    PanelSlides slides;
    bool previous_full_screen = false;
    bool previous_auto_hide = false;
    bool timeline_wanted = false;  // the last decision, logged when it changes
    WipeMotion wipe;
};

// `a` when `c` or `d` is true, otherwise not `b`: a hidden flag keeps its value
// while auto-hide or full screen moved the panels (and on the first frame
// after), and is otherwise the opposite of the panel's shown flag.
bool KeepOrNegate(bool a, bool b, bool c, bool d);

// The layout word: recomputed from the flags and choices while panels are laid
// out by hand (neither auto-hide nor full screen at the previous tick), kept
// as it is while auto-hide moves the flags.
uint32_t ComputePanelLayout(uint32_t layout, bool previous_auto_hide, bool previous_full_screen,
                            const PanelFlags& flags, const PanelChoices& choices);

// Saves the panels on entering full screen and gives them back on leaving it,
// and restores them when auto-hide ends. Auto-hide runs in full screen, in
// presentation mode and, in the window, while its setting is on. Returns
// whether it runs now.
bool FollowFullScreen(FullScreenPanels& panels, bool full_screen, bool presentation, bool auto_hide_setting,
                      double now);

struct AutoHideInput {
    float pointer_x = -1.0f, pointer_y = -1.0f;  // in the work area
    float width = 0.0f, height = 0.0f;           // the work area
    std::array<float, 3> extent{};               // timeline height, media width, inspector width
    std::array<bool, 3> edge_reveal{};           // may slide in when the pointer reaches its edge
    std::array<bool, 3> peeking{};               // shown by a panel command for a while
    float step = 0.0f;                           // seconds, already capped
    double now = 0.0;                            // seconds, for the timeline's delays
    float speed = kPanelSlideSpeed;
    bool button_down = false;       // a drag that started elsewhere does not call a panel
    bool pointer_tool_free = true;  // no drawing tool, or only the laser pointer
    bool just_entered = false;      // full screen began moments ago
    bool comparing = false;         // compare is on and its wipe is in use (WipeMotion)
    float scale = 1.0f;
    AutoHidePanelsInput edges;  // the side panels' and top bar's record; its pins and use come from above
};

struct AutoHideResult {
    std::array<float, 4> reveal{};
    std::array<bool, 3> wanted{};  // sliding in (true) or out
    bool moving = false;           // frames must keep coming
};

// Moves the timeline's, the media panel's and the inspector's slides one step
// toward shown or hidden: the timeline after its delays at the bottom edge,
// the side panels after a dwell at theirs (`UpdateAutoHidePanels`); a peek
// shows a panel at once.
AutoHideResult AnimateAutoHidePanels(PanelSlides& slides, const AutoHideInput& input);

// Which panels peek now; a peek older than its while expires.
std::array<bool, 3> PeekingPanels(FullScreenPanels& panels, double now);

// Stores the animation's result where the panel windows read it: a panel is
// on while any of it shows.
void PublishAutoHideResult(FullScreenPanels& panels, const AutoHideResult& result);

// "Toggle Timeline (Fullscreen)", "Toggle Media & Session Panel" and the
// Window menu's "Timeline": with auto-hide, a hidden panel peeks for a while
// and a shown one goes; without it, the panel is switched on or off.
void TogglePanel(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now);
// The Window menu's "Media & Session": closing takes the panel away at once.
void ChooseMediaPanelClosed(FullScreenPanels& panels, bool closed, bool auto_hide);

// How far a panel is out this frame: its slide under auto-hide, else 1 when on.
float PanelReveal(const FullScreenPanels& panels, PanelSlot slot, bool auto_hide);
