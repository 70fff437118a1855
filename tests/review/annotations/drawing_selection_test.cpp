/*
 * Holds the geometry of selected drawings to worked numbers: turning strokes about a pivot,
 * bringing screen points back to picture fractions, and finding and dragging the handles of a
 * selection box. Stroke points are fractions of the picture while turns happen in pixels, so the
 * turning calls also take the picture's width and height. The outline tests fix the 14-point
 * layout that the turned rectangle further down relies on. The handle tests work in screen pixels
 * on one shared box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "review/annotations/drawing_selection.h"
#include "review/annotations/stroke_outline.h"

namespace {

TEST(SelectionTurn, TurnsAboutThePivotAsSeenOnScreenAndLeavesOthersAlone) {
    Stroke line;
    line.points = {{0.6f, 0.5f, 1.0f}, {0.7f, 0.5f, 0.4f}};
    // Two equal strokes, of which only index 0 is selected, so the second shows whether a turn
    // spills over to its neighbours.
    std::vector<Stroke> strokes = {line, line};
    // A quarter turn on a picture twice as wide as high: 20 pixels right of
    // the pivot become 20 pixels below it, 0.2 of the height.
    RotateStrokes(strokes, {0}, {0.5f, 0.5f, 1.0f}, 1.5707964f, 200.0f, 100.0f);
    EXPECT_NEAR(strokes[0].points[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(strokes[0].points[0].y, 0.7f, 1e-5f);
    // The second point starts 40 pixels right of the pivot and lands 40 pixels below it: 0.5 + 40
    // / 100 = 0.9.
    EXPECT_NEAR(strokes[0].points[1].y, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(strokes[0].points[1].pressure, 0.4f) << "pressure rides along";
    EXPECT_EQ(strokes[1], line) << "not selected";
    // Index out of range and an angle that is not a number change nothing.
    const std::vector<Stroke> kept = strokes;
    // The list holds two strokes, so index 5 names none. Both calls work on the strokes as the
    // first turn left them, which is what the copy holds.
    RotateStrokes(strokes, {5}, {0.5f, 0.5f, 1.0f}, 1.0f, 200.0f, 100.0f);
    RotateStrokes(strokes, {0}, {0.5f, 0.5f, 1.0f}, std::nanf(""), 200.0f, 100.0f);
    EXPECT_EQ(strokes, kept);
}

// A fraction is the distance from the mapping's corner over its size, and a flip then takes it
// from 1: (150 - 100) / 200 = 0.25, flipped 0.75. A size of zero or NaN gives 0 before the flip,
// so no division result can reach a stroke.
TEST(OutlinePoints, ScreenPointsBecomePictureFractionsFlippedAsTheMappingIs) {
    struct Case {
        PictureMapping mapping;
        PixelPoint point;
        float u, v;
    };
    const std::vector<Case> cases = {
        {{100, 50, 200, 100}, {150, 75}, 0.25f, 0.25f},
        {{100, 50, 200, 100, true, false}, {150, 75}, 0.75f, 0.25f},
        {{100, 50, 200, 100, true, true}, {100, 50}, 1.0f, 1.0f},
        {{100, 50, 0, 100}, {150, 75}, 0.0f, 0.25f},               // no width: u is 0
        {{100, 50, 0, 100, true, false}, {150, 75}, 1.0f, 0.25f},  // ... flipped to 1
        {{100, 50, 200, std::nanf("")}, {150, 75}, 0.25f, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<StrokePoint> out;
        AppendOutlinePoint(c.mapping, out, c.point);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FLOAT_EQ(out[0].x, c.u);
        EXPECT_FLOAT_EQ(out[0].y, c.v);
        // A screen point carries no pressure, so the outline point gets full pressure.
        EXPECT_FLOAT_EQ(out[0].pressure, 1.0f);
    }
}

TEST(OutlinePoints, APolygonIsClosedFromTheMiddleOfItsFirstEdgeWithSharpCorners) {
    const PictureMapping mapping{0, 0, 100, 100};
    // A single point has no edge to start from the middle of, so the result is empty.
    EXPECT_TRUE(PolygonToStrokePoints({{10, 10}}, mapping).empty());
    const std::vector<StrokePoint> square = PolygonToStrokePoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, mapping);
    ASSERT_EQ(square.size(), 14u);  // start, three a corner, the start again
    EXPECT_FLOAT_EQ(square.front().x, 0.5f);
    EXPECT_FLOAT_EQ(square.front().y, 0.0f);
    EXPECT_EQ(square.back(), square.front());
    // Corner 1 (100, 0) comes first, framed by points 0.2 % towards its neighbours.
    EXPECT_NEAR(square[1].x, 0.998f, 1e-5f);
    // The middle point of a corner's three is the corner itself. Corners 1, 2 and 3 therefore
    // stand at indices 2, 5 and 8, and corner 0 at 11.
    EXPECT_FLOAT_EQ(square[2].x, 1.0f);
    EXPECT_NEAR(square[3].y, 0.002f, 1e-5f);
    // Corner 0 closes the round.
    EXPECT_FLOAT_EQ(square[11].x, 0.0f);
    EXPECT_FLOAT_EQ(square[11].y, 0.0f);
}

// A rectangle shape stores just two opposite corners, which can only describe sides parallel to
// the picture's. Any other angle needs the four corners written out, so the stroke changes to a
// brush outline with the 1 + 4 x 3 + 1 points of a closed polygon.
TEST(SelectionTurn, ARectangleTurnedOffAQuarterTurnBecomesTheOutlineOfItsTurnedCorners) {
    Stroke box;
    box.type = kStrokeShape;
    box.shape_type = 0;
    box.points = {{0.4f, 0.4f, 1.0f}, {0.6f, 0.6f, 1.0f}};
    std::vector<Stroke> strokes = {box, box};
    RotateStrokes(strokes, {0}, {0.5f, 0.5f, 1.0f}, 0.7853982f, 100.0f, 100.0f);  // an eighth turn
    ASSERT_EQ(strokes[0].type, kStrokeBrush);
    ASSERT_EQ(strokes[0].points.size(), 14u);
    // The corner (0.6, 0.4) turns to straight right of the centre.
    EXPECT_NEAR(strokes[0].points[2].x, 0.5f + 0.1f * std::sqrt(2.0f), 1e-4f);
    // The corner starts at (0.1, -0.1) from the centre, 0.1414 away. With y growing downwards, an
    // eighth turn clockwise brings it level with the centre, at x = 0.6414.
    EXPECT_NEAR(strokes[0].points[2].y, 0.5f, 1e-4f);
    EXPECT_EQ(strokes[0].color, box.color);
    // A quarter turn keeps it a rectangle.
    RotateStrokes(strokes, {1}, {0.5f, 0.5f, 1.0f}, 1.5707964f, 100.0f, 100.0f);
    // After a quarter turn the sides are parallel to the picture's again, so two corners are still
    // enough and the type stays.
    EXPECT_EQ(strokes[1].type, kStrokeShape);
    EXPECT_EQ(strokes[1].points.size(), 2u);
}

}  // namespace

namespace {

// Left, top, right and bottom in pixels: 200 wide, 100 high, with its centre at (200, 100).
const PixelBox kBox{100.0f, 50.0f, 300.0f, 150.0f};

TEST(SelectionHandles, EightHandlesRunClockwiseAndFaceTheirOpposite) {
    struct Case {
        SelectionHandle handle;
        const char* name;
        PixelPoint at;
        SelectionHandle opposite;
    };
    // The eight handles go clockwise from the top left, so an opposite lies four rows further on.
    // Inside and rotate have no place on the border: they give the centre and are their own
    // opposites.
    const Case cases[] = {
        {SelectionHandle::kTopLeft, "top_left", {100, 50}, SelectionHandle::kBottomRight},
        {SelectionHandle::kTop, "top", {200, 50}, SelectionHandle::kBottom},
        {SelectionHandle::kTopRight, "top_right", {300, 50}, SelectionHandle::kBottomLeft},
        {SelectionHandle::kRight, "right", {300, 100}, SelectionHandle::kLeft},
        {SelectionHandle::kBottomRight, "bottom_right", {300, 150}, SelectionHandle::kTopLeft},
        {SelectionHandle::kBottom, "bottom", {200, 150}, SelectionHandle::kTop},
        {SelectionHandle::kBottomLeft, "bottom_left", {100, 150}, SelectionHandle::kTopRight},
        {SelectionHandle::kLeft, "left", {100, 100}, SelectionHandle::kRight},
        {SelectionHandle::kInside, "inside", {200, 100}, SelectionHandle::kInside},
        {SelectionHandle::kRotate, "rotate", {200, 100}, SelectionHandle::kRotate},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(SelectionHandleName(c.handle), c.name);
        const PixelPoint at = SelectionHandlePoint(kBox, c.handle);
        EXPECT_FLOAT_EQ(at.x, c.at.x) << c.name;
        EXPECT_FLOAT_EQ(at.y, c.at.y) << c.name;
        EXPECT_EQ(OppositeHandle(c.handle), c.opposite) << c.name;
    }
    // A value outside the enum gets the name "none", whether it is too large or, as below,
    // negative.
    EXPECT_STREQ(SelectionHandleName(static_cast<SelectionHandle>(42)), "none");
    EXPECT_STREQ(GestureKindName(GestureKind::kMarqueeAdd), "marquee_add");
    EXPECT_STREQ(GestureKindName(GestureKind::kLetGo), "let_go");
    EXPECT_STREQ(GestureKindName(static_cast<GestureKind>(-3)), "none");
}

TEST(SelectionHandles, CornersWinOverEdgesAndAPressOnASelectedDrawingSkipsTheEdges) {
    // A box small enough that a corner's reach covers its edge midpoints.
    const PixelBox small{0.0f, 0.0f, 10.0f, 10.0f};
    // The point lies exactly on the top edge's midpoint, yet both top corners are 5 pixels away
    // and within the reach of 8. Corners go first, and the top left wins the tie.
    EXPECT_EQ(BoxHandleAt(small, {5, 0}, 8.0f, false), SelectionHandle::kTopLeft);
    EXPECT_EQ(BoxHandleAt(kBox, {204, 47}, 8.0f, false), SelectionHandle::kTop);
    // (204, 47) is 5 pixels from the top midpoint, so the call before finds it. The last argument
    // takes the edge handles out of play, while corners still answer, as the next call shows.
    EXPECT_EQ(BoxHandleAt(kBox, {204, 47}, 8.0f, true), SelectionHandle::kNone);
    EXPECT_EQ(BoxHandleAt(kBox, {297, 153}, 8.0f, true), SelectionHandle::kBottomRight);
    EXPECT_EQ(BoxHandleAt(kBox, {250, 100}, 8.0f, false), SelectionHandle::kNone);
}

TEST(SelectionHandles, ASideScalesOneWayAboutTheOppositeSideAndNeverMirrors) {
    // The scale comes from how far the pointer moved since the press, not from where it is: (200 +
    // 402 - 302) / 200 = 1.5. Pressing 2 pixels beside the handle therefore causes no jump.
    HandleScale scale = ScaleFromHandle(SelectionHandle::kRight, kBox, {302, 98}, {402, 140});
    EXPECT_FLOAT_EQ(scale.sx, 1.5f);
    EXPECT_FLOAT_EQ(scale.sy, 1.0f) << "a side handle leaves the other axis alone";
    EXPECT_FLOAT_EQ(scale.anchor.x, 100.0f);
    EXPECT_FLOAT_EQ(scale.anchor.y, 100.0f);
    scale = ScaleFromHandle(SelectionHandle::kTop, kBox, {200, 50}, {260, 100});
    EXPECT_FLOAT_EQ(scale.sx, 1.0f);
    EXPECT_FLOAT_EQ(scale.sy, 0.5f);
    EXPECT_FLOAT_EQ(scale.anchor.y, 150.0f);
    scale = ScaleFromHandle(SelectionHandle::kTopLeft, kBox, {100, 50}, {400, 0});
    // The pointer moved 300 pixels right on a width of 200, which would give -0.5. The scale stops
    // at 0.02 instead, while the height grows freely to (100 + 50) / 100 = 1.5.
    EXPECT_FLOAT_EQ(scale.sx, 0.02f) << "dragged past the anchor: a sliver";
    EXPECT_FLOAT_EQ(scale.sy, 1.5f);
    scale = ScaleFromHandle(SelectionHandle::kInside, kBox, {100, 50}, {400, 0});
    EXPECT_FLOAT_EQ(scale.sx, 1.0f);
    EXPECT_FLOAT_EQ(scale.sy, 1.0f);
}

}  // namespace
