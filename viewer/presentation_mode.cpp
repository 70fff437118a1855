/*
 * Runs presentation mode as a per-frame step on one state record. UpdatePresentationMode weighs
 * the frame's input, changes the record and returns what the caller has to carry out;
 * UpdatePanelReveal decides separately whether the panels show, using the entry time the first one
 * stored.
 */
#include "viewer/presentation_mode.h"

#include "viewer/view_mode_switch.h"

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"

PresentationState& CurrentPresentationState() {
    static PresentationState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

bool PresentationModeOn() { return CurrentPresentationState().on; }

bool PanelHiddenInPresentation(const char* /*window*/) { return PresentationModeOn(); }

PresentationOutput UpdatePresentationMode(PresentationState& state, const PresentationInput& input) {
    PresentationOutput out;
    out.escape_consumed = input.escape_consumed;
    // Taken and cleared before any return, so a request lasts one frame even if it changes
    // nothing.
    const int32_t menu_request = state.menu_request;
    state.menu_request = -1;
    const bool escape_counts =
        input.escape_pressed && !input.escape_consumed && !input.keyboard_taken && !input.popup_open;

    // Comes before the toggle is read: if full screen was lost and the toggle is pressed in the
    // same frame, the mode is entered anew.
    if (state.on && !input.full_screen && !input.full_screen_enter_pending) {
        state.on = false;
        state.controls_shown = false;
    }

    bool wanted = state.on;
    // The menu wins over the toggle, and the toggle over Escape, which is marked consumed only
    // when it ends the mode.
    if (menu_request != -1) {
        wanted = menu_request == 1;
    } else if (input.toggle_pressed) {
        wanted = !state.on;
    } else if (escape_counts && state.on) {
        wanted = false;
        out.escape_consumed = true;
    }
    if (wanted == state.on) return out;

    state.on = wanted;
    state.controls_shown = false;
    out.changed = true;
    out.put_interface_away = true;
    if (wanted) {
        state.entered_at = input.now;
        state.full_screen_before = input.full_screen;
        if (!input.full_screen) out.full_screen_request = 1;
        out.press_play = !input.playing && !input.in_session && input.media_loaded;
    } else if (!state.full_screen_before) {
        out.full_screen_request = 0;
    }
    ReturnViewToPicture();
    return out;
}

void UpdatePanelReveal(PresentationState& state, const AutoHidePointerFacts& facts, double last_mouse_move) {
    constexpr double kShownAfterMove = 3.0;
    constexpr double kEntryMoveIgnored = 0.3;
    const bool was_shown = state.controls_shown;
    if (was_shown && (facts.left_button_down || facts.popup_open)) {
        state.controls_shown = true;
    } else if (!facts.mouse_in_window) {
        state.controls_shown = false;
    } else if (was_shown && facts.mouse_y >= facts.reveal_line_y) {
        // This keeps panels that are already out; hidden ones need a fresh move, even over the
        // timeline.
        state.controls_shown = true;
    } else if (facts.tool_chosen || last_mouse_move < state.entered_at + kEntryMoveIgnored) {
        // Entered at 10.0, a last move before 10.3 shows nothing.
        state.controls_shown = false;
    } else {
        state.controls_shown = facts.now - last_mouse_move < kShownAfterMove;
    }
    // After a last move at 20.0 the panels time out at 23.0; the frame at 23.05 lies safely past
    // that limit.
    if (state.controls_shown) RequestRedrawAt(last_mouse_move + kShownAfterMove + 0.05);
}
