#include "app/paint/floating_paint_tools.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 600 viewer at (0, 0), tools of 200 x 40 at their corner, the
// view switch at the top right, drawn in the last frame.
FloatingPaintToolsFacts Facts(float x, float y) {
    FloatingPaintToolsFacts f;
    f.x = f.home_x = x;
    f.y = f.home_y = y;
    f.width = 200.0f;
    f.height = 40.0f;
    f.viewer_width = 1000.0f;
    f.viewer_height = 600.0f;
    f.frame = 50;
    f.view_switch = {850.0f, 10.0f, 990.0f, 40.0f};
    f.view_switch_frame = 49;
    return f;
}

TEST(FloatingPaintTools, StepClearOfTheViewSwitchUnlessTheUserPutThemThere) {
    struct Case {
        float x, y;
        bool user_placed;
        int64_t switch_frame;
        float want_x, want_y;
        bool switch_steps_aside;
        const char* why;
    };
    const Case cases[] = {
        {100.0f, 500.0f, false, 49, 100.0f, 500.0f, false, "clear of the switch: unchanged"},
        {800.0f, 20.0f, false, 49, 800.0f, 44.0f, false, "over the switch: just below it"},
        {800.0f, 20.0f, false, 40, 800.0f, 20.0f, false, "a switch not drawn lately is no obstacle"},
        {800.0f, 20.0f, true, 49, 800.0f, 20.0f, true, "put there by the user: kept, the switch steps aside"},
    };
    for (const Case& c : cases) {
        FloatingPaintToolsFacts f = Facts(c.x, c.y);
        f.user_placed = c.user_placed;
        f.view_switch_frame = c.switch_frame;
        FloatingPaintToolsPlace place;
        const FloatingPaintToolsSpot spot = PlaceFloatingPaintTools(f, place);
        EXPECT_FLOAT_EQ(spot.x, c.want_x) << c.why;
        EXPECT_FLOAT_EQ(spot.y, c.want_y) << c.why;
        EXPECT_EQ(place.overlap_frame == 50, c.switch_steps_aside) << c.why;
    }
}

TEST(FloatingPaintTools, AboveOrLeftOfTheSwitchWhenBelowDoesNotFit) {
    FloatingPaintToolsFacts f = Facts(800.0f, 20.0f);
    f.height = 560.0f;  // too tall to go below or above inside the viewer
    FloatingPaintToolsPlace place;
    FloatingPaintToolsSpot spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.x, 846.0f - 200.0f) << "left of the switch, 4 px apart";
    EXPECT_FLOAT_EQ(spot.y, 20.0f);

    f = Facts(800.0f, 20.0f);
    f.view_switch = {850.0f, 540.0f, 990.0f, 580.0f};  // at the bottom right
    f.y = f.home_y = 545.0f;
    place = {};
    spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.y, 536.0f - 40.0f) << "below leaves the viewer: just above";
}

// Tools that stepped off their corner for a control (a text box being typed,
// the view switch) go back to it as soon as the corner is clear of it, and
// only then: a bar left where it stepped to ends up over whatever the viewer
// shows there once the viewer changes.
TEST(FloatingPaintTools, ToolsThatMadeWayGoBackToTheirCornerOnceItIsClear) {
    // The corner at the bottom left; a field typed over it.
    FloatingPaintToolsFacts f = Facts(10.0f, 550.0f);
    f.text_field = {100.0f, 530.0f, 300.0f, 580.0f};
    FloatingPaintToolsPlace place;
    FloatingPaintToolsSpot spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.x, 10.0f);
    EXPECT_FLOAT_EQ(spot.y, 526.0f - 40.0f) << "just above the field";
    f.y = spot.y;
    spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.y, 486.0f) << "kept clear while the field is typed";
    f.text_field = {};
    spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.y, 550.0f) << "the typing over: back at the corner";

    // Stepped below the view switch; the corner later moves (the viewer
    // narrowed) to a place the switch covers, then to one clear of it.
    f = Facts(800.0f, 20.0f);
    place = {};
    spot = PlaceFloatingPaintTools(f, place);
    ASSERT_FLOAT_EQ(spot.y, 44.0f);
    f.y = spot.y;
    EXPECT_FLOAT_EQ(PlaceFloatingPaintTools(f, place).y, 44.0f) << "the corner is still under the switch";
    f.home_x = 10.0f;
    f.home_y = 550.0f;
    spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.x, 10.0f);
    EXPECT_FLOAT_EQ(spot.y, 550.0f);
}

TEST(FloatingPaintTools, BesideTheSelectionAndRememberedWhileItLasts) {
    FloatingPaintToolsFacts f = Facts(10.0f, 550.0f);
    f.selection = true;
    f.selection_box = {300.0f, 200.0f, 400.0f, 300.0f};
    FloatingPaintToolsPlace place;
    const FloatingPaintToolsSpot spot = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(spot.x, 400.0f + 22.0f + 4.0f) << "right of the box grown by 22, 4 px apart";
    EXPECT_FLOAT_EQ(spot.y, 200.0f - 22.0f);
    EXPECT_TRUE(place.remembered);

    f.selection_box = {0.0f, 0.0f, 10.0f, 10.0f};  // the box moved: the kept place holds
    const FloatingPaintToolsSpot kept = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(kept.x, spot.x);
    EXPECT_FLOAT_EQ(kept.y, spot.y);

    f.user_placed = true;  // once dragged, the selection no longer moves them
    const FloatingPaintToolsSpot dragged = PlaceFloatingPaintTools(f, place);
    EXPECT_FLOAT_EQ(dragged.x, 10.0f);
    EXPECT_FLOAT_EQ(dragged.y, 550.0f);
}

TEST(FloatingPaintTools, HostRule) {
    EXPECT_EQ(PaintToolsHost(true, true), 0);
    EXPECT_EQ(PaintToolsHost(true, false), 0);
    EXPECT_EQ(PaintToolsHost(false, false), 1);
    EXPECT_EQ(PaintToolsHost(false, true), 2);
}

}  // namespace
