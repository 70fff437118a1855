#include <gtest/gtest.h>

#include "view_mode_fixture.h"
#include "viewer/presentation_mode.h"

namespace {

class PresentationModeTest : public viewtest::ViewModeTest {
protected:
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
    EXPECT_DOUBLE_EQ(state_.began_at, 12.5);
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(out.full_screen_request, 1);
    EXPECT_TRUE(out.put_interface_away);
    EXPECT_TRUE(out.press_play);

    // Already playing, in a session or with nothing loaded: no press.
    for (int variant = 0; variant < 3; ++variant) {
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
    state_.full_screen_before = false;
    PresentationInput input;
    input.full_screen = true;
    input.escape_pressed = true;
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
    input.toggle_pressed = true;
    out = Step(input);
    EXPECT_FALSE(state_.on);
    EXPECT_EQ(out.full_screen_request, -1);  // full screen was on before presentation began
}

TEST_F(PresentationModeTest, LeavingFullScreenByItsOwnCommandEndsPresentationQuietly) {
    state_.on = true;
    state_.main_loop_flag = true;
    PresentationInput input;
    input.full_screen = true;
    input.full_screen_enter_pending = false;
    EXPECT_FALSE(Step(input).changed);
    EXPECT_TRUE(state_.on);
    input.full_screen = false;
    input.full_screen_enter_pending = true;  // entering is still on its way
    EXPECT_TRUE(Step(input).full_screen_request == -1 && state_.on);
    input.full_screen_enter_pending = false;
    const PresentationOutput out = Step(input);
    EXPECT_FALSE(state_.on);
    EXPECT_FALSE(state_.main_loop_flag);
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
