/*
 * Drives UpdatePresentationMode and UpdatePanelReveal with hand-built facts and checks what they
 * return and the state they carry from one frame to the next. In the fixture tests a frame is one
 * call of Step on the same state_, so the order of calls matters. The reveal tests build their own
 * state and read the wake time from the shared redraw request, which they empty before each
 * update. In full_screen_request, 1 asks for full screen, 0 asks to leave it and -1 asks for
 * nothing.
 */
#include <gtest/gtest.h>

#include "view_mode_fixture.h"
#include "viewer/presentation_mode.h"

#include "foundation/main_loop_wake.h"

#include <utility>

namespace {

// Derives from the view mode fixture because a change of presentation also switches the view mode,
// which is process-wide and has to be reset around a test.
class PresentationModeTest : public viewtest::ViewModeTest {
protected:
    // The input goes by value, so a flag such as toggle_pressed stays set in the test's copy until
    // the test clears it.
    PresentationOutput Step(PresentationInput input) { return UpdatePresentationMode(state_, input); }
    PresentationState state_;
};

TEST_F(PresentationModeTest, EnteringAsksForFullScreenPutsThePanelsAwayAndPressesPlay) {
    PresentationInput input;
    input.toggle_pressed = true;
    input.media_loaded = true;
    input.now = 12.5;
    const PresentationOutput out = Step(input);
    EXPECT_TRUE(state_.on);
    EXPECT_DOUBLE_EQ(state_.entered_at, 12.5);
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(out.full_screen_request, 1);
    EXPECT_TRUE(out.put_interface_away);
    EXPECT_TRUE(out.press_play);

    // Already playing, in a session or with nothing loaded: no press.
    for (int variant = 0; variant < 3; ++variant) {
        // The state is new in each round, so the toggle enters every time; a reused one would
        // leave in the second round.
        PresentationState state;
        PresentationInput quiet;
        quiet.toggle_pressed = true;
        quiet.media_loaded = variant != 2;
        quiet.playing = variant == 0;
        quiet.in_session = variant == 1;
        EXPECT_FALSE(UpdatePresentationMode(state, quiet).press_play) << variant;
    }
}

TEST_F(PresentationModeTest, EscapeLeavesAndIsConsumedUnlessSomethingElseHasTheKeyboard) {
    state_.on = true;
    // Full screen was off before, so leaving has to undo it: that is why the request below is 0
    // and not -1.
    state_.full_screen_before = false;
    PresentationInput input;
    input.full_screen = true;
    input.escape_pressed = true;
    // The three claims on the key are raised one at a time while Escape stays pressed, so each is
    // shown to block the exit by itself.
    input.keyboard_taken = true;
    EXPECT_FALSE(Step(input).changed);
    input.keyboard_taken = false;
    input.popup_open = true;
    EXPECT_FALSE(Step(input).changed);
    input.popup_open = false;
    input.escape_consumed = true;
    EXPECT_FALSE(Step(input).changed);
    input.escape_consumed = false;
    const PresentationOutput out = Step(input);
    EXPECT_TRUE(out.changed);
    EXPECT_TRUE(out.escape_consumed);
    EXPECT_EQ(out.full_screen_request, 0);
    EXPECT_FALSE(state_.on);
    // Escape while off does nothing and is left for others.
    EXPECT_FALSE(Step(input).escape_consumed);
}

TEST_F(PresentationModeTest, FullScreenFromBeforeStaysAndTheMenuRequestWins) {
    state_.menu_request = 1;
    PresentationInput input;
    input.full_screen = true;
    input.toggle_pressed = true;  // the menu's request is taken first
    PresentationOutput out = Step(input);
    EXPECT_TRUE(state_.on);
    EXPECT_EQ(out.full_screen_request, -1);  // already full screen
    EXPECT_EQ(state_.menu_request, -1);      // one-shot
    // The flag was still set from before; with the menu request used up, this frame acts on the
    // toggle and leaves.
    input.toggle_pressed = true;
    out = Step(input);
    EXPECT_FALSE(state_.on);
    EXPECT_EQ(out.full_screen_request, -1);  // full screen was on before presentation began
}

TEST_F(PresentationModeTest, LeavingFullScreenByItsOwnCommandEndsPresentationQuietly) {
    state_.on = true;
    state_.controls_shown = true;
    PresentationInput input;
    input.full_screen = true;
    input.full_screen_enter_pending = false;
    EXPECT_FALSE(Step(input).changed);
    EXPECT_TRUE(state_.on);
    input.full_screen = false;
    input.full_screen_enter_pending = true;  // entering is still on its way
    EXPECT_TRUE(Step(input).full_screen_request == -1 && state_.on);
    // Being out of full screen with no entry pending is what ends the mode; no request goes out,
    // since full screen is already gone.
    input.full_screen_enter_pending = false;
    const PresentationOutput out = Step(input);
    EXPECT_FALSE(state_.on);
    EXPECT_FALSE(state_.controls_shown);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.full_screen_request, -1);
}

TEST_F(PresentationModeTest, AChangeReturnsTheViewerToThePicture) {
    Playlist(2, 0);
    ASSERT_EQ(RequestViewSwitch(kViewContactSheet, false), "");
    LogLines();
    PresentationInput input;
    input.toggle_pressed = true;
    Step(input);
    EXPECT_EQ(ViewMode(), kViewPicture);
    EXPECT_FALSE(ContactSheetLayoutOn());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[View] contact-sheet -> picture"}));
}

}  // namespace

// Presentation mode entered at 100 s; the reveal line at y 600.
TEST(PanelReveal, MovesBringThePanelsForThreeSecondsAndHoldsKeepThem) {
    struct Case {
        const char* what;
        bool shown_before;
        AutoHidePointerFacts facts;
        double last_move;
        bool shown;
    };
    const auto at = [](double now, float y) {
        AutoHidePointerFacts facts;
        facts.now = now;
        facts.mouse_in_window = true;
        facts.mouse_y = y;
        facts.reveal_line_y = 600.0f;
        return facts;
    };
    AutoHidePointerFacts outside = at(110.0, 300.0f);
    outside.mouse_in_window = false;
    AutoHidePointerFacts held_outside = outside;
    held_outside.left_button_down = true;
    AutoHidePointerFacts popup_outside = outside;
    popup_outside.popup_open = true;
    AutoHidePointerFacts tool = at(105.0, 300.0f);
    tool.tool_chosen = true;
    AutoHidePointerFacts tool_over_timeline = at(105.0, 650.0f);
    tool_over_timeline.tool_chosen = true;
    // A move 0.2 s after entering is ignored, one 0.4 s after counts. 103.3 - 100.4 is 2.9 s,
    // still shown; 103.4 - 100.4 reaches 3 s and hides. Holds keep shown panels but do not bring
    // hidden ones, and a chosen tool hides them at once unless the pointer is past the reveal
    // line, as 650 is past 600.
    const Case cases[] = {
        {"a move 0.2 s after entering", false, at(100.3, 300.0f), 100.2, false},
        {"a move 0.4 s after entering", false, at(100.5, 300.0f), 100.4, true},
        {"2.9 s after the last move", true, at(103.3, 300.0f), 100.4, true},
        {"3 s after the last move", true, at(103.4, 300.0f), 100.4, false},
        {"resting over the timeline", true, at(150.0, 650.0f), 101.0, true},
        {"resting over the timeline while hidden", false, at(150.0, 650.0f), 101.0, false},
        {"the mouse left the window", true, outside, 109.9, false},
        {"a held button outside the window", true, held_outside, 101.0, true},
        {"a pop-up outside the window", true, popup_outside, 101.0, true},
        {"a held button never brings them", false, held_outside, 101.0, false},
        {"a move with a tool chosen", false, tool, 104.9, false},
        {"shown, a tool chosen, above the line", true, tool, 104.9, false},
        {"shown, a tool chosen, over the timeline", true, tool_over_timeline, 104.9, true},
    };
    for (const Case& c : cases) {
        PresentationState state;
        state.on = true;
        state.entered_at = 100.0;
        state.controls_shown = c.shown_before;
        TakeFrameRedrawRequests();
        UpdatePanelReveal(state, c.facts, c.last_move);
        EXPECT_EQ(state.controls_shown, c.shown) << c.what;
        // The wake falls 0.05 s after the three seconds end: a last move at 100.4 gives 103.45.
        // Hidden panels leave -1, no wake. A hold does not shift it, so the shown case at 150 s
        // still yields 104.05.
        EXPECT_DOUBLE_EQ(TakeFrameRedrawRequests().wake_time, c.shown ? c.last_move + 3.05 : -1.0) << c.what;
    }
}

TEST(PanelReveal, AnEarlierPendingWakeIsKept) {
    PresentationState state;
    state.on = true;
    AutoHidePointerFacts facts;
    facts.now = 9.0;
    facts.mouse_in_window = true;
    facts.reveal_line_y = 600.0f;
    // The last move at 8.0 wants a wake at 11.05. A pending 10 is earlier and stays; a pending 12
    // gives way, so the earlier of the two wins.
    for (const auto& [pending, expected] : {std::pair{10.0, 10.0}, std::pair{12.0, 11.05}}) {
        TakeFrameRedrawRequests();
        RequestRedrawAt(pending);
        UpdatePanelReveal(state, facts, 8.0);
        EXPECT_DOUBLE_EQ(TakeFrameRedrawRequests().wake_time, expected) << pending;
    }
}
