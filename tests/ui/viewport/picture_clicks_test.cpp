/*
 * Plays mouse gestures on the picture one frame at a time and checks what each frame asks for:
 * toggling playback, scrubbing, full screen or choosing version B. PictureHand turns presses,
 * moves and releases into PictureClickFacts and hands them to StepPictureClicks together with a
 * state that lives as long as the hand, so the order of calls makes the gesture. Time is a plain
 * number in the facts, and tests wait by adding to it. ScrubFrame, the arithmetic of a drag, is
 * tested by itself at its limits.
 */
#include "ui/viewport/picture_clicks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A hand on the picture: each call is one drawn frame.
class PictureHand {
public:
    // The starting facts describe a pointer over a clip of 100 frames in a view 1000 wide, so 10
    // units of drag make 2 frames.
    PictureHand() {
        facts_.picture_hovered = true;
        facts_.playable_count = 100;
        facts_.viewport_width = 1000.0f;
    }
    PictureClickOutput Frame() {
        facts_.now += 0.016;
        PictureClickOutput out = StepPictureClicks(state_, facts_);
        // Pressed, released and double-clicked are true for one frame only and would repeat the
        // gesture if they stayed. left_down and the other facts hold until a call changes them.
        facts_.left_pressed = facts_.left_released = facts_.left_double_clicked = false;
        return out;
    }
    PictureClickOutput Press(float x = 100.0f) {
        facts_.left_pressed = facts_.left_down = true;
        facts_.press_x = facts_.pointer_x = x;
        facts_.drag_dx = facts_.drag_dy = 0.0f;
        return Frame();
    }
    PictureClickOutput DoublePress() {
        // ImGui reports a second press as both a press and a double-click, so both flags are set
        // for the same frame, at the place of the last press.
        facts_.left_double_clicked = true;
        return Press(facts_.press_x);
    }
    PictureClickOutput MoveTo(float x) {
        facts_.pointer_x = x;
        facts_.drag_dx = x - facts_.press_x;
        // Movement counts as a drag only beyond 6 units from the press; exactly 6 is still a
        // click.
        facts_.left_dragging = std::abs(facts_.drag_dx) > 6.0f;
        return Frame();
    }
    PictureClickOutput Release() {
        facts_.left_released = true;
        // The dragging flag is already off in the release frame, so the stepped state has to
        // remember that the press became a drag.
        facts_.left_down = facts_.left_dragging = false;
        return Frame();
    }
    PictureClickFacts& facts() { return facts_; }

private:
    PictureClickState state_;
    PictureClickFacts facts_;
};

TEST(PictureClicks, AClickTogglesOnReleaseAndADragScrubsInstead) {
    PictureHand hand;
    EXPECT_FALSE(hand.Press().toggle_play);
    EXPECT_TRUE(hand.Release().toggle_play);

    hand.facts().current_frame = 10;
    hand.Press(100.0f);
    // A quarter of the width is half the clip's frames: 10 + 50.
    const PictureClickOutput dragged = hand.MoveTo(350.0f);
    EXPECT_EQ(dragged.scrub_to, 60);
    EXPECT_TRUE(dragged.stop_playing);
    // The clip now stands at 60, as if the scrub had been carried out. Going 100 left of the press
    // means 20 frames back: from 10 that is below 0 and clamps to 0, while from 60 it would give
    // 40.
    hand.facts().current_frame = 60;
    EXPECT_EQ(hand.MoveTo(0.0f).scrub_to, 0) << "from where the drag began, clamped at the first frame";
    EXPECT_FALSE(hand.Release().toggle_play);
}

TEST(PictureClicks, DoubleClickGoesFullScreenOnceAndLeavesPlaybackAsItWas) {
    PictureHand hand;
    hand.facts().double_click_full_screen = true;
    // Two toggles cancel each other, so an even count means that playback is as it was.
    int toggles = 0;
    auto count = [&](const PictureClickOutput& out) {
        toggles += out.toggle_play ? 1 : 0;
        return out;
    };
    count(hand.Press());
    count(hand.Release());
    const PictureClickOutput second = count(hand.DoublePress());
    // A request of 1 asks to enter full screen; -1 means that nothing is asked.
    EXPECT_EQ(second.full_screen_request, 1);
    // Full screen moves the window: the release lands far from the press.
    hand.MoveTo(hand.facts().press_x + 160.0f);
    count(hand.Release());
    EXPECT_EQ(toggles % 2, 0) << "the pair's first click is given back";

    // Another double-click within 0.3 s of the toggle does not toggle again:
    // it is then one click, and the moved release above ate none of it.
    hand.facts().full_screen = true;
    toggles = 0;
    count(hand.Press());
    count(hand.Release());
    // Only five frames, 0.08 s, have passed since the request.
    EXPECT_EQ(count(hand.DoublePress()).full_screen_request, -1);
    count(hand.Release());
    EXPECT_EQ(toggles, 1);

    hand.facts().double_click_full_screen = false;
    // One second takes the hand well past the 0.3 s pause, so the -1 below can come only from the
    // preference.
    hand.facts().now += 1.0;
    toggles = 0;
    count(hand.Press());
    count(hand.Release());
    EXPECT_EQ(count(hand.DoublePress()).full_screen_request, -1) << "the preference is off";
    count(hand.Release());
    EXPECT_EQ(toggles, 1) << "without full screen a double-click is one click";
}

// A pair whose first click toggled nothing (its press came before the
// picture had the pointer, or in the quiet after a menu closed) has nothing
// to give back: full screen comes and the clip stays as it was.
TEST(PictureClicks, ADoubleClickGivesBackOnlyAToggleItsFirstClickMade) {
    struct Case {
        const char* what;
        bool first_hovered;
        bool first_after_menu;
    } cases[] = {{"first press off the picture", false, false}, {"first press just after a menu", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureHand hand;
        hand.facts().double_click_full_screen = true;
        int toggles = 0;
        auto count = [&](const PictureClickOutput& out) {
            toggles += out.toggle_play ? 1 : 0;
            return out;
        };
        if (c.first_after_menu) {
            hand.facts().popup_open = true;
            // The state must see one frame with the menu open, or it could not know later that a
            // menu has just closed.
            hand.Frame();
            hand.facts().popup_open = false;
        }
        hand.facts().picture_hovered = c.first_hovered;
        count(hand.Press());
        count(hand.Release());
        hand.facts().picture_hovered = true;
        hand.facts().now += 0.3;  // past the menu's quiet, still within a double-click
        EXPECT_EQ(count(hand.DoublePress()).full_screen_request, 1);
        count(hand.Release());
        // The count must be exactly 0, not just even: neither a toggle nor a give-back may happen.
        EXPECT_EQ(toggles, 0);
    }
}

TEST(PictureClicks, NoToggleUnderAToolAMenuOrTheDivider) {
    struct Case {
        const char* name;
        void (*set)(PictureClickFacts&);
    };
    const Case cases[] = {
        {"a drawing tool", [](PictureClickFacts& f) { f.tool = 0; }},
        {"the laser", [](PictureClickFacts& f) { f.tool = 4; }},
        {"the selection tool", [](PictureClickFacts& f) { f.selection_gesture = true; }},
        {"a menu open", [](PictureClickFacts& f) { f.popup_open = true; }},
        {"the divider", [](PictureClickFacts& f) { f.divider_hovered = true; }},
        {"a grade drag", [](PictureClickFacts& f) { f.grade_drag = true; }},
        {"off the picture", [](PictureClickFacts& f) { f.picture_hovered = false; }},
    };
    // Each case gets a new hand, so no state is left from the one before. The changed fact holds
    // through press, move and release, as Frame clears only the one-frame flags.
    for (const Case& c : cases) {
        PictureHand hand;
        c.set(hand.facts());
        hand.Press();
        hand.MoveTo(400.0f);
        EXPECT_FALSE(hand.Release().toggle_play) << c.name;
    }
}

TEST(PictureClicks, AClickJustAfterAMenuClosedDoesNothing) {
    PictureHand hand;
    hand.facts().popup_open = true;
    hand.Frame();
    hand.facts().popup_open = false;
    hand.Press();  // the click that closed it
    EXPECT_FALSE(hand.Release().toggle_play);
    hand.facts().now += 0.3;
    // This press comes 0.3 s and a few frames after the menu closed, when the quiet time is over.
    hand.Press();
    EXPECT_TRUE(hand.Release().toggle_play);
}

TEST(PictureClicks, DoubleClickOnTheEmptySideOfTheCompareAsksForVersionB) {
    PictureHand hand;
    hand.facts().over_empty_b_hint = true;
    hand.Press();
    hand.Release();
    const PictureClickOutput out = hand.DoublePress();
    EXPECT_TRUE(out.ask_version_b);
    // The first click already toggled on its release, so the second press toggles once more to
    // give it back, and the release after it must stay silent.
    EXPECT_TRUE(out.toggle_play);
    EXPECT_FALSE(hand.Release().toggle_play);
}

// The arguments are the frame at the start, the x of press and pointer, the view's width, the
// number of frames and the out point, where -1 stands for none. A width of 1 gives -1, no frame at
// all.
TEST(ScrubFrame, ComputesInDoubleAndClamps) {
    EXPECT_EQ(ScrubFrame(0.0, 0.0f, 1.0f, 1.0f, 100, -1), -1) << "a viewport 1 pixel wide";
    EXPECT_EQ(ScrubFrame(50.0, 0.0f, 10000.0f, 100.0f, 100, -1), 99);
    EXPECT_EQ(ScrubFrame(50.0, 0.0f, 10000.0f, 100.0f, 100, 80), 80) << "the out point ends the scrub";
    EXPECT_EQ(ScrubFrame(50.0, 0.0f, 10000.0f, 100.0f, 100, 500), 99) << "an out point past the end";
    // A long clip: the product is far beyond an int, the frame still the last.
    const int64_t huge = std::numeric_limits<int32_t>::max();
    // The shift is about 2 x 1e6 / 2 x 2147483647, or 2.1e15 frames, so it must be clamped before
    // it is narrowed to an integer.
    EXPECT_EQ(ScrubFrame(0.0, 0.0f, 1e6f, 2.0f, huge, -1), huge - 1);
    EXPECT_EQ(ScrubFrame(100.0, 500.0f, -1e6f, 2.0f, huge, -1), 0);
}

}  // namespace
