#pragma once
// The timeline folded to one line: a thin scrub bar above one row of
// playback buttons, chosen per interface level with the chevron button in the
// timeline window's top-right corner (beside its pin and copy buttons). The
// choice lives for the process. Main thread.
#include <cstdint>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_panel_layout.h"

// round(34 s') + round(14 s'): the toolbar row under the scrub row.
float OneLineHeight(float scale);

// The room the edit view's band adds to the one-line timeline: at the
// Complete level in the edit view, a stacked row and the item spacing; else 0.
float EditBandExtraHeight();

// The level's choice (0 Essential, 1 Complete); the classic look never folds.
bool OneLineChosen(int32_t level);
void SetOneLineChosen(int32_t level, bool on);
// The full-screen bottom timeline is folded: in full screen, with a themed
// look, when the level's choice is set.
bool OneLineTimelineActive(int32_t level, bool themed, bool full_screen);
// In a window the docked timeline folds by the level's choice, under the
// same look rule.
bool OneLineTimelineFolded(int32_t level, bool themed);

// The heights of the level's full timeline: the least it is drawn at, the
// floor a drag of the split stops at, and the height it opens at.
struct TimelineFormHeights {
    float full_minimum = 0.0f;
    float thumbs_minimum = 0.0f;
    float default_full = 0.0f;
};

// What the window gives the decision of its form, once a frame before it is
// laid out: the split's height now, the one-line window's height, the
// level's full heights, and whether the split can be dragged (a window not in
// full screen, without auto-hiding panels).
struct TimelineFormInput {
    float panel_height = 0.0f;
    float one_line_height = 0.0f;
    TimelineFormHeights heights;
    bool mouse_down = false;
    bool resizable = false;
    bool full_screen = false;
    float scale = 1.0f;
};
// Decides the level's form (the automatic rule, or the toggle pressed last
// frame) and returns the height the split is to take (0: leave it). Later
// calls in the same interface frame change nothing and return 0.
float DecideTimelineForm(const TimelineFormInput& in);
// What the last decision was given: the level's heights and the folded
// window's height.
TimelineFormHeights LastTimelineFormHeights();
float LastOneLineWindowHeight();
// The full-screen timeline is folded now (the rule above at the current
// level and look, while the timeline is in full screen).
bool IsFullscreenOneLine();
// Whichever of the two applies to the window now, at the current level and look.
bool TimelineFoldedNow();

// Fills the extras of the row (the paint button's state and the decision
// buttons) each time the one-line timeline is drawn; the player sets it once.
struct TimelineOneLineExtras;
void SetOneLineExtrasFiller(std::function<void(TimelineOneLineExtras&)> filler);

// Draws the one-line timeline in place of the full one; false when the full
// timeline is to be drawn.
bool DrawTimelineOneLine(PlayerContext& context);

// The scrub bar the one-line timeline drew in this interface frame (the thin
// bar inside the scrub row), for the marks laid over it; not drawn otherwise.
TimelineRect OneLineScrubBar();

// The chevron toggle at the window's top right, left of the copy and pin
// buttons and the panel menu's chip; flips the level's choice when pressed.
void DrawOneLineToggle(float scale);

// Width kept free at the timeline window's top right for its copy, pin,
// menu chip and fold buttons, so nothing drawn in the row lies under them.
float TimelineCornerButtonsWidth(float scale);

// "one_line" of the timeline's layout report.
nlohmann::json OneLineJson();
