#pragma once
// The side panels and the top bar under auto-hide: each hides while the
// pointer is elsewhere and comes back when the pointer rests at its screen
// edge for a moment (a pass on the way to a menu or a scroll bar does not
// call it), then goes again a moment after the pointer has left it. A small
// handle at each edge calls its element at once. Plain arithmetic over one
// record per tick, tested without a window. Main thread.
#include <array>

inline constexpr double kShowAllSeconds = 2.0;    // everything shows at first, so the user sees what there is
inline constexpr double kSideDwellSeconds = 0.2;  // a side panel's rest at its edge
inline constexpr double kTopDwellSeconds = 0.12;  // the top bar's
inline constexpr double kEdgeGraceSeconds = 0.8;  // away this long before an element goes
inline constexpr double kPinHoldSeconds = 2.0;    // a pinned element holds this long past its pin time
inline constexpr double kHandlePinAhead = 10.0;   // a handle pins its element this far ahead
inline constexpr float kEdgeDwellZone = 30.0f;    // pixels (times the scale) at a side edge
inline constexpr float kSideKeepZone = 400.0f;    // a shown side panel stays while the pointer is this near its edge
inline constexpr float kTopEdgeZone = 35.0f;
inline constexpr float kTopKeepBelowBar = 90.0f;
inline constexpr float kNearBottomBar = 250.0f;
inline constexpr float kEdgeHandleInset = 14.0f;

enum AutoHideElement { kAutoHideLeft = 0, kAutoHideRight = 1, kAutoHideTop = 2 };

// One element's timers; -1 when a timer is off.
struct AutoHideEdgeState {
    double dwell_since = -1.0;
    double grace_since = -1.0;
    bool shown = false;
};

// One per process, beside the three reveals it moves.
struct AutoHideState {
    double first_seen = -1.0;
    std::array<AutoHideEdgeState, 3> edges{};  // left, right, top
};

// What the interface reads and writes: how far the element is out (0..1,
// visible above 0) and its pin time (0 or less when not pinned).
struct AutoHideReveal {
    float fraction = 0.0f;
    double pin_time = -1.0;
};

struct AutoHidePanelsInput {
    float pointer_x = -1.0f, pointer_y = -1.0f;                        // screen pixels
    float work_x = 0.0f, work_y = 0.0f, work_w = 0.0f, work_h = 0.0f;  // the main window's work area
    float view_x = 0.0f, view_y = 0.0f, view_w = 0.0f;                 // and its whole rectangle
    float scale = 1.0f;
    double now = 0.0;
    float step = 0.0f;  // the frame time, capped at 1/30 s
    float rate = 6.0f;  // fraction per second
    bool button_down = false;
    bool button_clicked = false;
    bool tool_free = true;  // no drawing tool, or the laser pointer
    bool bottom_bar_shown = false;
    bool top_bar_shown = false;
    float top_bar_bottom = 0.0f;  // screen y of the top bar's lower edge
    float top_bar_height = 0.0f;
    bool modal_open = false;
    bool just_entered_full_screen = false;  // within 2 s
    std::array<bool, 3> user_pinned{};      // "left_panel_pinned", "right_panel_pinned", "top_bar_pinned"
    std::array<bool, 3> in_use{};           // being worked in now
    bool top_forced_hidden = false;
    std::array<bool, 3> no_panel{};  // nothing to bring in at that edge: it keeps no dwell
};

struct AutoHideHandle {
    float x = 0.0f, y = 0.0f;  // the handle's centre
    bool hot = false;
};

struct AutoHidePanelsOutput {
    std::array<AutoHideHandle, 3> handles{};  // left, right, top
    bool animating = false;                   // frames must keep coming
};

// One tick: decides which of the three elements show and moves their
// fractions toward that (toward hidden while a modal is open).
AutoHidePanelsOutput UpdateAutoHidePanels(const AutoHidePanelsInput& in, AutoHideState& state,
                                          std::array<AutoHideReveal, 3>& reveals);
