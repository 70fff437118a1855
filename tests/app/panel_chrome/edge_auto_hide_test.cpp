/*
 * Drives the auto-hide of the left, right and top panels with a simulated pointer and clock. Each
 * test sets up a Screen, rests the pointer somewhere for a time, and then reads which panels are
 * shown, how far they have slid in, and whether more frames are wanted. State and reveals carry
 * over from tick to tick, so successive rests on one Screen form a timeline and their order
 * matters.
 */
#include "app/panel_chrome/edge_auto_hide.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 1280 x 720 full-screen window, ticked at 60 frames a second; the first
// call lies long ago, so nothing shows for the show-all.
struct Screen {
    AutoHidePanelsInput in;
    AutoHideState state;
    // Passed back in on each tick: the fraction a slide has reached is where the next tick
    // continues.
    std::array<AutoHideReveal, 3> reveals{};
    AutoHidePanelsOutput out;

    Screen() {
        in.work_w = in.view_w = 1280;
        in.work_h = 720;
        in.step = kFrame;
        in.now = 100.0;
        state.first_seen = 0.0;
    }
    // The pointer at (x, y) for `seconds`.
    void Rest(float x, float y, double seconds) {
        in.pointer_x = x;
        in.pointer_y = y;
        for (double end = in.now + seconds; in.now < end - 1e-9; in.now += kFrame)
            out = UpdateAutoHidePanels(in, state, reveals);
    }
    bool Shown(int element) const { return state.edges[element].shown; }
};

TEST(EdgeAutoHideTest, ASidePanelComesAfterARestAtItsEdgeOnly) {
    struct Case {
        const char* what;
        float x, y;
        double seconds;
        int element;
        bool shown;
        // These default to false and are filled by position, so a row that needs a later flag must
        // spell out the ones before it.
        bool button_down = false, tool_busy = false, bottom_bar = false;
    };
    const Case cases[] = {
        {"a pass of 0.15 s at the left edge", 5, 200, 0.15, kAutoHideLeft, false},
        {"a rest of 0.2 s at the left edge", 5, 200, 0.22, kAutoHideLeft, true},
        {"a rest at the right edge", 1275, 200, 0.22, kAutoHideRight, true},
        {"the right edge calls no left panel", 1275, 200, 0.5, kAutoHideLeft, false},
        {"29 px in still counts as the edge", 29, 200, 0.22, kAutoHideLeft, true},
        {"40 px in is no edge", 40, 200, 0.5, kAutoHideLeft, false},
        {"a held button stops the dwell", 5, 200, 0.5, kAutoHideLeft, false, true},
        {"a drawing tool stops the dwell", 5, 200, 0.5, kAutoHideLeft, false, false, true},
        {"near the shown timeline", 5, 600, 0.5, kAutoHideLeft, false, false, false, true},
        {"the timeline away, low at the edge", 5, 600, 0.22, kAutoHideLeft, true},
    };
    for (const Case& c : cases) {
        // A fresh Screen for each row keeps one row's dwell from counting towards the next.
        Screen s;
        s.in.button_down = c.button_down;
        s.in.tool_free = !c.tool_busy;
        s.in.bottom_bar_shown = c.bottom_bar;
        s.Rest(c.x, c.y, c.seconds);
        EXPECT_EQ(s.Shown(c.element), c.shown) << c.what;
        // After 0.22 s the slide has only begun, so the check asks for any fraction above zero,
        // not a full one.
        EXPECT_EQ(s.reveals[c.element].fraction > 0.0f, c.shown) << c.what;
    }
}

TEST(EdgeAutoHideTest, AShownPanelStaysNearItsEdgeAndGoesAMomentAfterThePointerLeaves) {
    Screen s;
    s.Rest(5, 200, 0.25);
    ASSERT_TRUE(s.Shown(kAutoHideLeft));
    s.Rest(350, 200, 5.0);
    EXPECT_TRUE(s.Shown(kAutoHideLeft)) << "within 400 px of its edge";
    EXPECT_FLOAT_EQ(s.reveals[kAutoHideLeft].fraction, 1.0f);
    // At 505 px the pointer is beyond the 400 px keep range. This rest and the next add up to 0.85
    // s away, and the panel goes during the second.
    s.Rest(505, 200, 0.7);
    EXPECT_TRUE(s.Shown(kAutoHideLeft)) << "the grace has not run out";
    EXPECT_TRUE(s.out.animating) << "a running grace needs the frames that end it";
    s.Rest(505, 200, 0.15);
    EXPECT_FALSE(s.Shown(kAutoHideLeft));
    s.Rest(505, 200, 0.5);
    EXPECT_FLOAT_EQ(s.reveals[kAutoHideLeft].fraction, 0.0f);
    EXPECT_FALSE(s.out.animating) << "at rest, no more frames are asked for";
}

TEST(EdgeAutoHideTest, PinsUseAndTheFirstMomentsKeepPanelsShown) {
    Screen pinned;
    pinned.in.user_pinned[kAutoHideLeft] = true;
    // x = 800 is 800 px from the left edge and 480 px from the right, out of keeping range of
    // both, so only the pin can hold a panel.
    pinned.Rest(800, 200, 3.0);
    EXPECT_TRUE(pinned.Shown(kAutoHideLeft));
    EXPECT_FALSE(pinned.Shown(kAutoHideRight));

    Screen fresh;
    // A negative first_seen counts as not seen yet, so the show-all starts with the first tick. It
    // still holds after 1.9 s and is over by 2.9 s.
    fresh.state.first_seen = -1.0;
    fresh.Rest(800, 200, 1.9);
    EXPECT_TRUE(fresh.Shown(kAutoHideLeft) && fresh.Shown(kAutoHideRight)) << "everything shows at first";
    fresh.Rest(800, 200, 1.0);
    EXPECT_FALSE(fresh.Shown(kAutoHideLeft) || fresh.Shown(kAutoHideRight));

    // The handle at the middle of the left edge calls the panel at once.
    Screen handle;
    handle.Rest(14, 360, kFrame);
    EXPECT_TRUE(handle.out.handles[kAutoHideLeft].hot);
    EXPECT_TRUE(handle.Shown(kAutoHideLeft)) << "no dwell";

    // A pin time the interface sets holds the panel 2 s past it, then takes it away at once.
    Screen pin;
    // Pinned to 101 s on a clock that starts at 100 s, the panel may stay until 103 s: 2.9 s is
    // inside that, 3.05 s is past it.
    pin.reveals[kAutoHideRight].pin_time = pin.in.now + 1.0;
    pin.Rest(100, 200, 2.9);
    EXPECT_TRUE(pin.Shown(kAutoHideRight));
    EXPECT_TRUE(pin.out.animating) << "a pin needs frames until it runs out";
    pin.Rest(100, 200, 0.15);
    EXPECT_FALSE(pin.Shown(kAutoHideRight));
    // A pin that has run out is reset to a negative time, not left standing in the past.
    EXPECT_LT(pin.reveals[kAutoHideRight].pin_time, 0.0);
}

TEST(EdgeAutoHideTest, FractionsMoveAtTheirRateAndAModalSendsThemIn) {
    Screen s;
    s.in.in_use[kAutoHideRight] = true;
    s.Rest(640, 360, kFrame);
    // At 6 per second one frame adds about 0.1. The 0.3 s that follow would add 1.8, so the next
    // check also proves the cap at 1.
    EXPECT_FLOAT_EQ(s.reveals[kAutoHideRight].fraction, kFrame * 6.0f);
    EXPECT_TRUE(s.out.animating);
    s.Rest(640, 360, 0.3);
    EXPECT_FLOAT_EQ(s.reveals[kAutoHideRight].fraction, 1.0f);
    s.in.modal_open = true;
    s.Rest(640, 360, 0.1);
    EXPECT_LT(s.reveals[kAutoHideRight].fraction, 1.0f) << "a modal sends it in though it is in use";
    // The modal lowers only the fraction; the shown state survives it.
    EXPECT_TRUE(s.Shown(kAutoHideRight));
}

TEST(EdgeAutoHideTest, TheTopBarComesQuickerAtTheTopUnlessItIsForcedAway) {
    Screen s;
    s.in.top_bar_height = 30;
    // The last update falls at about 0.133 s, past the top's 0.12 s but too short for a side
    // panel.
    s.Rest(300, 10, 0.14);
    EXPECT_TRUE(s.Shown(kAutoHideTop)) << "0.12 s at the top";
    // The bar's 30 px plus 90 px keep it up to y = 120, so 110 holds it and 130 lets it go.
    s.Rest(300, 110, 2.0);
    EXPECT_TRUE(s.Shown(kAutoHideTop)) << "within 90 px under the bar";
    s.Rest(300, 130, 0.85);
    EXPECT_FALSE(s.Shown(kAutoHideTop));

    Screen forced;
    // Being forced away must win over both the pin and the pointer resting at the top.
    forced.in.top_forced_hidden = true;
    forced.in.user_pinned[kAutoHideTop] = true;
    forced.Rest(300, 10, 1.0);
    EXPECT_FALSE(forced.Shown(kAutoHideTop));
    EXPECT_FLOAT_EQ(forced.reveals[kAutoHideTop].fraction, 0.0f);
}

TEST(EdgeAutoHideTest, HandlesSitAtTheEdgesOfTheWorkArea) {
    Screen s;
    // Handles sit 14 px inside the work area: the top one at 30 + 14 = 44, the side ones halfway
    // down at 30 + 690 / 2 = 375.
    s.in.work_y = 30;
    s.in.work_h = 690;
    s.Rest(640, 400, kFrame);
    EXPECT_FLOAT_EQ(s.out.handles[kAutoHideTop].x, 640);
    EXPECT_FLOAT_EQ(s.out.handles[kAutoHideTop].y, 44);
    EXPECT_FLOAT_EQ(s.out.handles[kAutoHideLeft].x, 14);
    EXPECT_FLOAT_EQ(s.out.handles[kAutoHideRight].x, 1266);
    EXPECT_FLOAT_EQ(s.out.handles[kAutoHideLeft].y, 375);
    for (const AutoHideHandle& h : s.out.handles) EXPECT_FALSE(h.hot);
}

}  // namespace
