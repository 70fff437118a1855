/*
 * Checks the list of clickable shapes drawn over the viewer and how a mouse press is tied to one
 * of them. Drawing code adds shapes to a list kept per frame, the hit test turns a pointer
 * position into an index in that list, and the press state remembers the item behind the index.
 * Since later shapes lie on top, the order of adding decides who gets the pointer. The JSON
 * functions report the same state by name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "review/annotations/overlay_controls.h"

namespace {

HitShape Rect(float x0, float y0, float x1, float y1, float reach) {
    return {kOverlayEmptyBHint, kOverlayRect, {x0, y0, x1, y1}, 0.0f, reach, kOverlayCursorHand};
}

TEST(OverlayControls, TheWipeGivesItsLineAndHandleWithTheirReach) {
    // The list is shared and tied to the frame number passed in. Frame 11 may still read what
    // frame 10 added, but by frame 12 it counts as outdated.
    std::vector<HitShape>& list = FrameOverlayControls(10);
    AddWipeHitShapes(list, 100.0f, 0.0f, 100.0f, 400.0f, 100.0f, 200.0f, true, 1.5f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].item, kOverlayWipeLine);
    EXPECT_EQ(list[0].shape, kOverlayBand);
    EXPECT_EQ(list[0].reach, 20.0f);
    EXPECT_EQ(list[1].shape, kOverlayCircle);
    EXPECT_EQ(list[1].radius, 30.0f) << "20 x scale";
    // The reach adds to the radius, so at a scale of 1.5 the handle answers up to 30 + 9 = 39
    // pixels from its centre.
    EXPECT_EQ(list[1].reach, 9.0f);
    std::vector<HitShape> hidden;
    AddWipeHitShapes(hidden, 0, 0, 0, 0, 5, 5, false, 1.5f);
    EXPECT_EQ(hidden[1].radius, 10.0f) << "a hidden handle still takes the pointer close to it";

    // The list is the frame's own: read in the next frame it is current, later it is gone.
    nlohmann::json json = OverlayControlsJson(11, true);
    ASSERT_EQ(json["controls"].size(), 2u) << json.dump();
    EXPECT_EQ(json["controls"][0]["kind"], "wipe_line");
    EXPECT_EQ(json["controls"][1]["shape"], "circle");
    EXPECT_EQ(json["controls"][1]["cursor"], "move");
    // A circle has no extent in its rect: both corners are its centre, and the size is in the
    // radius.
    EXPECT_EQ(json["controls"][1]["rect"], nlohmann::json::array({100.0, 200.0, 100.0, 200.0}));
    EXPECT_EQ(json["pressed"], true);
    EXPECT_TRUE(OverlayControlsJson(12, false)["controls"].empty());
    EXPECT_TRUE(FrameOverlayControls(12).empty()) << "a new frame starts a new list";
}

TEST(OverlayControls, ARectKeepsItsCornersInOrderAndReachesPastThem) {
    std::vector<HitShape> list;
    const HitShape& badge = AddRectHitShape(list, kOverlayReducedBadge, 50, 40, 10, 20, 2.0f, kOverlayCursorHand);
    // The corners were given bottom right first; sorting them lets the hit test rely on left
    // before right and top before bottom.
    EXPECT_EQ(badge.rect, (std::array<float, 4>{10, 20, 50, 40}));
    EXPECT_EQ(badge.reach, 12.0f) << "6 x scale";
}

TEST(OverlayControls, ShapesTakeThePointerWithinTheirReach) {
    // With a reach of 6, (104, 54) is 5.7 from the corner and hits, while (105, 55) is 7.1 away
    // and misses.
    const HitShape rect = Rect(0, 0, 100, 50, 6);
    // A band hits strictly within its reach, so 19.9 counts and 20 does not, whereas the circle
    // below still hits at exactly 10 + 2 = 12. The band's ends reach out too: 10 past the end is
    // in, 21 is out.
    const HitShape band{kOverlayWipeLine, kOverlayBand, {0, 0, 100, 0}, 0.0f, 20.0f, kOverlayCursorMove};
    const HitShape dot{kOverlayWipeHandle, kOverlayBand, {30, 30, 30, 30}, 0.0f, 5.0f, kOverlayCursorMove};
    const HitShape circle{kOverlayWipeHandle, kOverlayCircle, {0, 0, 0, 0}, 10.0f, 2.0f, kOverlayCursorMove};
    // A shape kind that the test doesn't know contains no point, however generous its radius and
    // reach.
    const HitShape odd{kOverlayWipeHandle, 7, {0, 0, 100, 100}, 50.0f, 50.0f, kOverlayCursorMove};
    struct Case {
        const HitShape* shape;
        float x, y;
        bool hit;
    } cases[] = {
        {&rect, 50, 25, true},    {&rect, 105, 25, true},     {&rect, 107, 25, false}, {&rect, 104, 54, true},
        {&rect, 105, 55, false},  // a corner's reach is round, not square
        {&band, 50, 19.9f, true}, {&band, 50, 20, false},     {&band, -10, 0, true},   {&band, 121, 0, false},
        {&dot, 33, 33, true},     {&dot, 34, 34, false},  // a band of no length is its point
        {&circle, 12, 0, true},   {&circle, 12.1f, 0, false}, {&odd, 50, 50, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape->Contains(c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST(OverlayControls, TheLastShapeDrawnWinsAndNamesItsCursor) {
    std::vector<HitShape> list{Rect(0, 0, 200, 200, 0)};
    AddWipeHitShapes(list, 100, 0, 100, 200, 100, 100, true, 1.0f);
    EXPECT_EQ(HitTestShapes(list, 100, 100), 2) << "the handle over the line over the hint";
    // At (100, 10) the handle's centre is 90 pixels away, beyond its 20 + 6, so the line below it
    // takes the pointer. At (180, 10) the line is 80 away and only the hint is left.
    EXPECT_EQ(HitTestShapes(list, 100, 10), 1);
    EXPECT_EQ(HitTestShapes(list, 180, 10), 0);
    EXPECT_EQ(HitTestShapes(list, 300, 10), -1);
    EXPECT_EQ(HitItemAt(list, 0), kOverlayEmptyBHint);
    // A miss from the hit test can be passed straight on: index -1 gives item -1, and an index
    // past the end gives the arrow cursor.
    EXPECT_EQ(HitItemAt(list, -1), -1);
    EXPECT_EQ(HitShapeCursor(list, 2), kOverlayCursorMove);
    EXPECT_EQ(HitShapeCursor(list, 9), kOverlayCursorArrow);
    EXPECT_EQ(HitItemCursor(kOverlayLevelsPicker), kOverlayCursorHand);
    EXPECT_EQ(HitItemCursor(kOverlayWipeLine), kOverlayCursorMove);
    EXPECT_EQ(HitItemCursor(9), kOverlayCursorArrow);
    EXPECT_STREQ(HitItemName(kOverlayReducedBadge), "reduced_badge");
    EXPECT_STREQ(HitItemName(-1), "");
}

TEST(OverlayControls, APressKeepsItsItemUntilTheButtonGoesUp) {
    const std::vector<HitShape> list{Rect(0, 0, 10, 10, 0)};
    // One state goes through the whole sequence, so each update depends on those before it.
    ViewerPressState press;
    EXPECT_TRUE(press.Update(list, 0, true, true, false));
    EXPECT_EQ(press.pressed_item, kOverlayEmptyBHint);
    EXPECT_TRUE(press.Update(list, -1, false, true, false)) << "held while the button stays down off the item";
    EXPECT_FALSE(press.Update(list, -1, false, false, false));
    EXPECT_EQ(press.pressed_item, -1);
    EXPECT_EQ(press.pointer_item, kOverlayEmptyBHint) << "the pointer item outlives the release";

    // The second press of a double click, off every item, carries the last press's item.
    EXPECT_TRUE(press.Update(list, -1, true, true, true));
    // The double-click flag alone makes the difference: the same press off the items without it,
    // below, takes nothing and clears the pointer item.
    EXPECT_EQ(press.pressed_item, kOverlayEmptyBHint);
    press.Update(list, -1, false, false, false);
    EXPECT_FALSE(press.Update(list, -1, true, true, false)) << "a fresh press off the items takes nothing";
    EXPECT_EQ(press.pointer_item, -1);

    const nlohmann::json json = HitStateJson(list, press);
    EXPECT_EQ(json["items"][0]["kind"], "empty_b_hint");
    EXPECT_EQ(json["items"][0]["cursor"], "hand");
    EXPECT_EQ(json["press_held"], false);
    // The fresh press found no item, so no press is held and its kind is empty.
    EXPECT_EQ(json["press_kind"], "");
}

TEST(OverlayControls, PressPredicates) {
    ViewerPressState idle, held;
    held.held = true;
    held.pointer_item = kOverlayWipeLine;
    EXPECT_TRUE(IsSingleClick(true, false));
    EXPECT_FALSE(IsSingleClick(true, true));
    EXPECT_FALSE(PressTargetValid(-1, false, false, held));
    // Item 0 is refused only when the second argument is set with neither the third argument nor a
    // held press to back it. The next three calls each lift one of these conditions.
    EXPECT_FALSE(PressTargetValid(0, true, false, idle));
    EXPECT_TRUE(PressTargetValid(0, true, true, idle));
    EXPECT_TRUE(PressTargetValid(0, true, false, held));
    EXPECT_TRUE(PressTargetValid(0, false, false, idle));
    EXPECT_TRUE(HasPressTarget(held, -1, true));
    // Once the button is up, neither a remembered press nor an item under the pointer counts as a
    // target.
    EXPECT_FALSE(HasPressTarget(held, 0, false));
    EXPECT_FALSE(HasPressTarget(idle, -1, true));
}

}  // namespace
