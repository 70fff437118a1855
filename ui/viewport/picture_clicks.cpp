#include "ui/viewport/picture_clicks.h"

#include <algorithm>
#include <cmath>

bool NoToolActive(int32_t tool) { return tool == -1; }
bool NoToolAndPlainClick(int32_t tool, int32_t click_kind) { return NoToolActive(tool) && click_kind == 0; }
bool NoToolAndNotFlag(int32_t tool, bool flag) { return NoToolActive(tool) && !flag; }

namespace {

constexpr double kClickQuietAfterPopup = 0.25;  // a click that closes a menu must not also play
constexpr double kFullScreenToggleGap = 0.3;
constexpr float kClickTravel = 5.0f;

// kNone (0) is the plain double-click: nothing on the picture claims it.
enum class DoubleClickAction : int32_t { kNone = 0, kDivider, kAskVersionB, kFullScreen };

DoubleClickAction DoubleClickActionOf(const PictureClickFacts& facts) {
    if (facts.divider_hovered) return DoubleClickAction::kDivider;
    if (facts.over_empty_b_hint) return DoubleClickAction::kAskVersionB;
    return facts.double_click_full_screen ? DoubleClickAction::kFullScreen : DoubleClickAction::kNone;
}

bool ClicksSuppressed(PictureClickState& state, const PictureClickFacts& facts) {
    if (state.popup_open_last_frame && !facts.popup_open) state.popup_close_time = facts.now;
    state.popup_open_last_frame = facts.popup_open;
    const bool just_closed =
        state.popup_close_time >= 0.0 && facts.now - state.popup_close_time < kClickQuietAfterPopup;
    return facts.popup_open || just_closed || facts.right_down;
}

void RunDoubleClick(PictureClickState& state, const PictureClickFacts& facts, PictureClickOutput& out) {
    // The pair's first click gave a toggle only when its release played or
    // paused: one that landed before the picture had the pointer, or in the
    // quiet after a menu, gave none, and giving one back would start the clip.
    const bool give_back = NoToolActive(facts.tool) && state.click_toggled_play;
    state.click_toggled_play = false;
    if (facts.hit_shape_taken) {
        state.click_consumed = true;
        return;
    }
    const DoubleClickAction action = DoubleClickActionOf(facts);
    switch (action) {
        case DoubleClickAction::kNone:
            if (NoToolAndPlainClick(facts.tool, static_cast<int32_t>(action))) state.click_consumed = true;
            break;
        case DoubleClickAction::kAskVersionB:
            out.ask_version_b = true;
            // The first click of the pair toggled playback: give it back.
            if (give_back) out.toggle_play = true;
            state.click_consumed = true;
            break;
        case DoubleClickAction::kFullScreen:
            if (facts.now - state.last_full_screen_toggle > kFullScreenToggleGap) {
                out.full_screen_request = facts.full_screen ? 0 : 1;
                state.last_full_screen_toggle = facts.now;
                if (give_back) out.toggle_play = true;
            }
            state.click_consumed = true;
            break;
        case DoubleClickAction::kDivider: break;  // the divider steps its own angle
    }
}

void RunSingleClick(PictureClickState& state, const PictureClickFacts& facts, bool suppressed,
                    PictureClickOutput& out) {
    if (suppressed) {
        state.click_pending = false;
        state.click_consumed = true;
    }
    if (facts.over_reduced_badge) state.click_pending = false;
    if (facts.left_pressed && !facts.left_double_clicked) state.click_toggled_play = false;
    // A release with nothing pending (the click that closed a menu) ends the
    // consumed mark, even while clicks are quiet: else the next real click is lost.
    if (facts.left_released && !state.click_pending) {
        state.click_consumed = false;
        return;
    }
    const bool on_picture = facts.picture_hovered && !suppressed && !facts.over_reduced_badge &&
                            !facts.divider_hovered && !facts.divider_dragged && !facts.grade_drag;
    if (!on_picture) return;
    if (facts.left_pressed) state.click_pending = true;
    if (!facts.left_released) return;
    if (facts.selection_gesture) {
        state.click_consumed = false;
        return;
    }
    state.click_pending = false;
    // The consumed mark ends with its press, moved or not: a double-click
    // that changes full screen moves the window under the pointer, and a
    // mark kept past that release would eat the next click.
    const bool consumed = state.click_consumed;
    state.click_consumed = false;
    if (consumed || std::fabs(facts.drag_dx) >= kClickTravel || std::fabs(facts.drag_dy) >= kClickTravel) return;
    out.toggle_play = true;
    state.click_toggled_play = true;
}

// A left drag that began on the picture runs through the clip.
void RunScrub(PictureClickState& state, const PictureClickFacts& facts, PictureClickOutput& out) {
    const bool may_scrub = NoToolAndNotFlag(facts.tool, facts.selection_gesture) && !facts.laser_press &&
                           facts.left_down && facts.left_dragging && !facts.divider_dragged && !facts.grade_drag;
    if (!may_scrub || (state.scrub_start_frame < 0.0 && !state.click_pending)) {
        if (!facts.left_down) state.scrub_start_frame = -1.0, state.scrub_start_x = -1.0f;
        return;
    }
    if (state.scrub_start_frame < 0.0) {
        state.scrub_start_frame = facts.current_frame;
        state.scrub_start_x = facts.press_x;
    }
    const int32_t frame = ScrubFrame(state.scrub_start_frame, state.scrub_start_x, facts.pointer_x,
                                     facts.viewport_width, facts.playable_count, facts.out_point);
    if (frame < 0) return;
    out.scrub_to = frame;
    out.stop_playing = true;
}

}  // namespace

int32_t ScrubFrame(double start_frame, float start_x, float pointer_x, float viewport_width, int64_t playable_count,
                   int32_t out_point) {
    if (!(viewport_width > 1.0f) || playable_count <= 0) return -1;
    const double last =
        out_point >= 0 && out_point < playable_count ? out_point : static_cast<double>(playable_count - 1);
    // In double and clamped before the conversion: a long clip's product overflows an int.
    const double travel = (static_cast<double>(pointer_x) - start_x) / viewport_width * 2.0;
    const double frame = std::clamp(start_frame + std::trunc(travel * static_cast<double>(playable_count)), 0.0, last);
    return std::isfinite(frame) ? static_cast<int32_t>(frame) : -1;
}

PictureClickOutput StepPictureClicks(PictureClickState& state, const PictureClickFacts& facts) {
    PictureClickOutput out;
    const bool suppressed = ClicksSuppressed(state, facts);
    if (facts.left_double_clicked && facts.picture_hovered && !suppressed) RunDoubleClick(state, facts, out);
    if (NoToolActive(facts.tool)) RunSingleClick(state, facts, suppressed, out);
    RunScrub(state, facts, out);
    if (facts.left_released || suppressed) state.click_pending = false;
    return out;
}
