/*
 * Tests the divider that splits a picture between tracks A and B, from its geometry to the cutting
 * of what is drawn on each side. Position and angle are kept in the picture's own unit square, and
 * the view's flips and quarter turns carry them to the screen and back, so many checks go one way
 * and then return. Dragging, turning and cycling must keep position and angle in agreement with
 * the pointer or pivot. The later tests cut ImGui draw lists at a half-plane, touching just what
 * was added after a marker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "review/annotations/draw_list_clip.h"
#include "review/annotations/wipe_divider.h"

namespace {

// The ends are compared in order, so a segment with a and b swapped fails even though it is the
// same line.
void ExpectSegment(const WipeSegment& got, WipePoint a, WipePoint b) {
    EXPECT_NEAR(got.a.x, a.x, 1e-4f);
    EXPECT_NEAR(got.a.y, a.y, 1e-4f);
    EXPECT_NEAR(got.b.x, b.x, 1e-4f);
    EXPECT_NEAR(got.b.y, b.y, 1e-4f);
}

// At 0 degrees the position is measured from the left and at 90 from the top. Half a turn further
// it is measured from the opposite edge, so 0.25 at 180 degrees lies at x = 0.75. At 45 degrees a
// position of 0 touches the square in a single corner, and the expected answer there is the whole
// left edge instead of a segment without length.
TEST(WipeDivider, LiesWhereThePositionAndAngleSay) {
    struct Case {
        float position, angle;
        WipePoint a, b;
    };
    const Case cases[] = {
        {0.5f, 0.0f, {0.5f, 0.0f}, {0.5f, 1.0f}},      {0.5f, 90.0f, {0.0f, 0.5f}, {1.0f, 0.5f}},
        {0.5f, 45.0f, {0.0f, 1.0f}, {1.0f, 0.0f}},     {0.25f, 180.0f, {0.75f, 0.0f}, {0.75f, 1.0f}},
        {0.25f, 270.0f, {0.0f, 0.75f}, {1.0f, 0.75f}}, {0.0f, 45.0f, {0.0f, 0.0f}, {0.0f, 1.0f}},  // degenerate corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " at " << c.angle);
        ExpectSegment(WipeLineInUnitSquare(c.position, c.angle), c.a, c.b);
    }
}

TEST(WipeDivider, FollowsTheViewsFlipsAndTurnsOnScreen) {
    // A picture 200 x 100 at (10, 20), mirrored: the split at 0.25 from the left of the picture is at 0.75 on screen.
    WipeViewGeometry view{10.0f, 20.0f, 200.0f, 100.0f, true, false, 0};
    // Mirrored, 0.25 becomes 0.75 of the width: 10 + 0.75 x 200 = 160. The next check takes a
    // point on that line back to 0.25.
    ExpectSegment(WipeLineGeometry(view, 0.25f, 0.0f), {160.0f, 20.0f}, {160.0f, 120.0f});
    EXPECT_NEAR(WipePositionAtPoint(160.0f, 70.0f, 0.0f, view), 0.25f, 1e-5f);
    // A quarter turn makes the left-right split a top-bottom one on screen.
    view = {0.0f, 0.0f, 100.0f, 200.0f, false, false, 1};
    // The turned picture is 200 pixels tall on screen, so a quarter of the way is y = 50.
    const WipeSegment turned = WipeLineGeometry(view, 0.25f, 0.0f);
    EXPECT_NEAR(turned.a.y, 50.0f, 1e-3f);
    EXPECT_NEAR(turned.b.y, 50.0f, 1e-3f);
}

TEST(WipeDivider, DoubleClicksCycleTheAngleAroundTheHandle) {
    const WipeViewGeometry view{0.0f, 0.0f, 400.0f, 300.0f, false, false, 0};
    // 30 is not one of the angles in the cycle, so the first double click goes to 0; from there
    // the order is 90, 45, 135 and back to 0.
    WipeLine wipe{0.5f, 30.0f};
    WipePivot handle;
    const float expected[] = {0.0f, 90.0f, 45.0f, 135.0f, 0.0f};
    for (float angle : expected) {
        CycleWipeAngle(wipe, handle, view);
        EXPECT_FLOAT_EQ(wipe.angle, angle);
        // The divider turns around the handle: it still passes through the middle.
        EXPECT_NEAR(WipePositionAtPoint(200.0f, 150.0f, wipe.angle, view), wipe.position, 1e-4f);
    }
}

TEST(WipeDivider, ADragPastTheThresholdMovesByThePointersChangeNotToIt) {
    const WipeViewGeometry view{0.0f, 0.0f, 400.0f, 300.0f, false, false, 0};
    WipeDrag drag;
    // The line stands at x = 200 and is grabbed at 210. Two pixels of travel stay under the
    // threshold of 6 and leave the position alone. At 250 the pointer has moved 40 of 400 pixels,
    // which adds 0.1; jumping to the pointer would have given 0.625.
    BeginWipeDrag(drag, {210.0f, 100.0f}, WipeLine{0.5f, 0.0f}, view);
    float position = 0.5f;
    EXPECT_FALSE(DragWipe(drag, {212.0f, 100.0f}, 0.0f, 6.0f, position));
    EXPECT_FLOAT_EQ(position, 0.5f);
    ASSERT_TRUE(DragWipe(drag, {250.0f, 100.0f}, 0.0f, 6.0f, position));
    EXPECT_NEAR(position, 0.6f, 1e-5f) << "the grab 10 pixels right of the line keeps its offset";
    // Far outside the view the position stops at 1.
    ASSERT_TRUE(DragWipe(drag, {2000.0f, 100.0f}, 0.0f, 6.0f, position));
    EXPECT_FLOAT_EQ(position, 1.0f);

    // Mirrored, a drag to the right still moves the divider to the right on screen.
    WipeViewGeometry mirrored = view;
    mirrored.flip_x = true;
    // The new drag starts from the 0.5 given here, although the position variable still holds 1
    // from the drag before. Moving 40 pixels right lowers the position to 0.4, which the mirrored
    // view shows at 0.6 x 400 = 240.
    BeginWipeDrag(drag, {200.0f, 100.0f}, WipeLine{0.5f, 0.0f}, mirrored);
    ASSERT_TRUE(DragWipe(drag, {240.0f, 100.0f}, 0.0f, 6.0f, position));
    EXPECT_NEAR(WipeLineGeometry(mirrored, position, 0.0f).a.x, 240.0f, 1e-3f);
}

TEST(WipeDivider, TurningThePointerAroundThePivotTurnsTheDividerOnScreen) {
    for (const WipeViewGeometry& view :
         {WipeViewGeometry{0, 0, 400, 200, false, false, 0}, WipeViewGeometry{0, 0, 200, 400, true, false, 1},
          WipeViewGeometry{0, 0, 400, 200, false, true, 3}}) {
        SCOPED_TRACE(view.rotation);
        // Compared without wrapping by 360, so the way back must return the same signed angle,
        // -170 and not 190.
        for (float screen : {-170.0f, -60.0f, 0.0f, 33.0f, 120.0f})
            EXPECT_NEAR(WipeAngleToScreen(WipeAngleFromScreen(screen, view), view), screen, 1e-3f);
        WipeLine wipe{0.5f, 0.0f};
        WipePivot handle;
        const WipePoint pivot = WipeHandleCentre(handle, wipe.position, wipe.angle, view);
        WipeRotate rotate;
        // Five pixels from the pivot a tiny movement would swing the angle widely, so the turn has
        // not started yet and the next call leaves the angle at 0.
        BeginWipeRotate(rotate, {pivot.x + 5.0f, pivot.y}, pivot, wipe, view, 1.0f);
        EXPECT_FALSE(rotate.started) << "too near the pivot";
        RotateWipeAroundPivot(rotate, {pivot.x + 5.0f, pivot.y}, wipe, handle, view, 1.0f);
        EXPECT_FLOAT_EQ(wipe.angle, 0.0f);
        const float before = WipeAngleToScreen(wipe.angle, view);
        // The pointer goes from right of the pivot to below it. With y growing downwards that is
        // +90 degrees on screen, whatever the view's flips and turns do to the stored angle.
        RotateWipeAroundPivot(rotate, {pivot.x + 50.0f, pivot.y}, wipe, handle, view, 1.0f);
        RotateWipeAroundPivot(rotate, {pivot.x, pivot.y + 50.0f}, wipe, handle, view, 1.0f);
        // The remainder lets the two angles differ by whole turns.
        EXPECT_NEAR(std::remainder(WipeAngleToScreen(wipe.angle, view) - before - 90.0f, 360.0f), 0.0f, 1e-2f);
        // A new angle needs a new position for the line to go on passing through the pivot.
        EXPECT_NEAR(WipePositionAtPoint(pivot.x, pivot.y, wipe.angle, view), wipe.position, 1e-4f);
    }
}

TEST(WipeDivider, DisplayRules) {
    EXPECT_FLOAT_EQ(StepWipeFade(0.9f, true, 0.1f), 1.0f);
    // A step of 0.1 takes 0.4 off the fade; the step up before it is held at 1.
    EXPECT_FLOAT_EQ(StepWipeFade(0.9f, false, 0.1f), 0.5f);
    // The fade animates while it is short of its target: 0.5 on the way to shown still moves, 0
    // when hidden is at rest.
    EXPECT_TRUE(WipeFadeAnimating(0.5f, true));
    EXPECT_FALSE(WipeFadeAnimating(0.0f, false));
    EXPECT_EQ(WipeLabelText(true, 0.5f), "50%");
    EXPECT_EQ(WipeLabelText(true, -0.2f), "0%");
    EXPECT_EQ(WipeLabelText(true, 1.0f), "100%");
    EXPECT_EQ(WipeLabelText(false, 0.3f), "A|B");
    // The top byte is the alpha: 0xC8 is 200, half of it is 100, or 0x64. The colour bytes stay as
    // they were.
    EXPECT_EQ(ScaleColourAlpha(0.5f, 0xC8112233u), 0x64112233u);
    EXPECT_TRUE(WipeLineVisible(true, false, true, true, 1.0));
    EXPECT_FALSE(WipeLineVisible(true, false, true, true, 2.0));
    EXPECT_TRUE(WipeLineVisible(true, true, false, true, 9.0));
    EXPECT_FALSE(WipeHintVisible(true, true, false, false)) << "a held press elsewhere hides the hint";
}

TEST(WipeDivider, EachSideIsAHalfPlaneOnScreen) {
    const WipeViewGeometry view{100.0f, 50.0f, 400.0f, 200.0f, true, false, 0};
    // The angle comes before the position here, the reverse of WipeLineGeometry; both are floats,
    // so a swap would compile. The mirrored divider is at x = 100 + 0.75 x 400 = 400, with A to
    // its right and B to its left.
    const WipeHalfPlanes sides = WipeSides(view, 0.0f, 0.25f);
    auto in = [](const HalfPlane& p, float x, float y) { return p.a * x + p.b * y + p.c >= 0.0f; };
    // Mirrored: the picture's first quarter lies at the right of the screen.
    EXPECT_TRUE(in(sides.a, 450.0f, 100.0f));
    EXPECT_FALSE(in(sides.b, 450.0f, 100.0f));
    EXPECT_TRUE(in(sides.b, 150.0f, 100.0f));
    EXPECT_FALSE(in(sides.a, 150.0f, 100.0f));
    // A view without width has no line to split at. A's plane then has no x term and a constant of
    // 1 in place of a division by zero.
    const WipeHalfPlanes none = WipeSides({0, 0, 0, 100, false, false, 0}, 0.0f, 0.5f);
    EXPECT_EQ(none.a.c, 1.0f);
    EXPECT_EQ(none.a.a, 0.0f);
}

TEST(WipeDivider, PopoversMoveClearOfTheHandle) {
    // A handle of radius 20 at (500, 300) in a 1000 x 600 work area.
    const PlacedRect away = MovePopupClearOfCircle(100, 100, 200, 150, 500, 300, 20, 0, 0, 1000, 600);
    EXPECT_FALSE(away.moved);
    // The popup spans 450 to 650 and the handle 480 to 520. Moving right to 521 leaves a one pixel
    // gap and costs 71 pixels; moving down to 321 costs 71 as well, and right wins the tie.
    const PlacedRect beside = MovePopupClearOfCircle(450, 250, 200, 150, 500, 300, 20, 0, 0, 1000, 600);
    EXPECT_TRUE(beside.moved);
    EXPECT_EQ(beside.x, 521.0f) << "right is the shorter move";
    EXPECT_EQ(beside.y, 250.0f);
    EXPECT_EQ(MovePopupClearOfCircle(330, 250, 200, 150, 500, 300, 20, 0, 0, 1000, 600).x, 279.0f) << "left is shorter";
    // Only below fits in a narrow, tall work area.
    const PlacedRect below = MovePopupClearOfCircle(400, 250, 200, 150, 500, 300, 20, 400, 0, 600, 1000);
    EXPECT_TRUE(below.moved);
    EXPECT_EQ(below.x, 400.0f);
    EXPECT_EQ(below.y, 321.0f);
    EXPECT_FALSE(MovePopupClearOfCircle(400, 250, 200, 150, 500, 300, 20, 400, 250, 600, 400).moved) << "nowhere fits";
}

class DrawListClip : public ::testing::Test {
protected:
    // The list has no shared data, so the fixture fills the vertex, index and command buffers by
    // hand instead of calling ImGui's drawing functions.
    DrawListClip() : list_(nullptr) {
        list_.CmdBuffer.push_back(ImDrawCmd());
        // One triangle before the marker, never touched.
        AddTriangle({-50, 0}, {-40, 0}, {-45, 10});
        // Taken after the first triangle, which lies wholly at negative x: a clip that ignored the
        // marker would drop it.
        marker_ = MarkDrawList(list_);
    }
    void AddTriangle(ImVec2 a, ImVec2 b, ImVec2 c) {
        for (const ImVec2& p : {a, b, c}) {
            list_.IdxBuffer.push_back(static_cast<ImDrawIdx>(list_.VtxBuffer.Size));
            ImDrawVert v;
            v.pos = p;
            // Texture coordinates are a tenth of the position at each corner, so a corner added by
            // the cut must keep that ratio if it was interpolated properly.
            v.uv = ImVec2(p.x / 10.0f, p.y / 10.0f);
            v.col = 0xFF0000FFu;
            list_.VtxBuffer.push_back(v);
        }
        // The command's element count must grow with the index buffer, as it decides how many
        // indices are drawn.
        list_.CmdBuffer.back().ElemCount += 3;
    }
    int Triangles() const { return static_cast<int>(list_.CmdBuffer.back().ElemCount) / 3; }
    ImDrawList list_;
    DrawListMarker marker_;
    const HalfPlane right_of_zero_{1.0f, 0.0f, 0.0f};  // x >= 0
};

TEST_F(DrawListClip, KeepsDropsAndCutsTrianglesAtTheLine) {
    AddTriangle({1, 0}, {5, 0}, {3, 4});     // inside
    AddTriangle({-9, 0}, {-5, 0}, {-7, 4});  // outside
    AddTriangle({-2, 0}, {2, 0}, {2, 4});    // one corner out: a quadrilateral
    AddTriangle({-4, 0}, {2, 0}, {-4, 6});   // two corners out: a smaller triangle
    ClipDrawListToHalfPlane(list_, marker_, right_of_zero_);
    // The one before the marker, the inside one, two for the quadrilateral and one for the small
    // triangle. The third triangle is cut at (0, 0) and (0, 2), leaving four corners; the fourth
    // keeps (2, 0) and gains (0, 0) and (0, 2).
    EXPECT_EQ(Triangles(), 1 + 1 + 2 + 1);
    for (int i = marker_.index_count; i < list_.IdxBuffer.Size; ++i) {
        const ImDrawVert& v = list_.VtxBuffer[list_.IdxBuffer[i]];
        EXPECT_GE(v.pos.x, -1e-5f);
        EXPECT_NEAR(v.uv.x, v.pos.x / 10.0f, 1e-5f) << "texture coordinates follow the cut";
    }
    EXPECT_EQ(list_.VtxBuffer[list_.IdxBuffer[0]].pos.x, -50.0f) << "drawn before the marker";
    // ImGui writes its next primitive at this pointer and numbers its vertices from the current
    // index, so both must match the buffers' new sizes or later drawing would go astray.
    EXPECT_EQ(list_._IdxWritePtr, list_.IdxBuffer.Data + list_.IdxBuffer.Size);
    EXPECT_EQ(list_._VtxCurrentIdx, static_cast<unsigned>(list_.VtxBuffer.Size));
}

TEST_F(DrawListClip, NothingAddedSinceTheMarkerChangesNothing) {
    const int indices = list_.IdxBuffer.Size, vertices = list_.VtxBuffer.Size;
    // This plane keeps x <= -1000, so it would remove the one triangle in the list if the marker
    // were not respected.
    ClipDrawListToHalfPlane(list_, marker_, HalfPlane{-1.0f, 0.0f, -1000.0f});
    EXPECT_EQ(list_.IdxBuffer.Size, indices);
    EXPECT_EQ(list_.VtxBuffer.Size, vertices);
}

TEST_F(DrawListClip, FullSixteenBitIndicesKeepAStraddlingTriangleByItsCentroid) {
    // Fill the command's vertex range so no new corner fits.
    ImDrawVert filler;
    while (list_.VtxBuffer.Size < 65530) list_.VtxBuffer.push_back(filler);
    // Two triangles bring the buffer from 65530 to 65536 vertices, the last number a 16-bit index
    // can reach being 65535. The centroids are at x = 3 here and about -5.7 for the next.
    AddTriangle({-1, 0}, {5, 0}, {5, 4});   // centroid inside: kept whole
    AddTriangle({-9, 0}, {1, 0}, {-9, 4});  // centroid outside: dropped
    ClipDrawListToHalfPlane(list_, marker_, right_of_zero_);
    EXPECT_EQ(Triangles(), 2);
    EXPECT_EQ(list_.VtxBuffer.Size, 65536) << "no corner was added";
    for (int i = 0; i < list_.IdxBuffer.Size; ++i) EXPECT_LT(list_.IdxBuffer[i], list_.VtxBuffer.Size);
}

// The interface's draw list merges a batch into the command before the marker
// when that command's texture and clip match, dropping the empty command the
// marker named: the batch is cut all the same.
TEST(LiveDrawListClip, CutsABatchMergedIntoTheCommandBeforeTheMarker) {
    const auto stroke = reinterpret_cast<ImTextureID>(intptr_t{2});
    const HalfPlane right_of_zero{1.0f, 0.0f, 0.0f};
    for (const bool texture_popped : {true, false}) {
        SCOPED_TRACE(texture_popped ? "a new empty command stands where the marked one was"
                                    : "the marked command is gone");
        ImDrawListSharedData shared;
        ImDrawList list(&shared);
        list._ResetForNewFrame();
        list.Flags = ImDrawListFlags_None;
        list.PushClipRect(ImVec2(-100, -100), ImVec2(100, 100));
        list.PushTextureID(reinterpret_cast<ImTextureID>(intptr_t{1}));
        // The current texture is 1, so AddImage pushes texture 2 for this image and pops it again,
        // which leaves a new empty command for the marker to name.
        list.AddImage(stroke, ImVec2(5, 0), ImVec2(20, 10));  // before the marker, on the kept side
        const DrawListMarker marker = MarkDrawList(list);
        // Going back to texture 2 makes the empty command match the one before it, so ImGui drops
        // it and the next image lands in command 0.
        list.PushTextureID(stroke);
        list.AddImage(stroke, ImVec2(-30, 0), ImVec2(30, 10));
        if (texture_popped) list.PopTextureID();
        // Two images of six indices each. Without the merge the rest would not exercise this case,
        // so the test stops here.
        ASSERT_EQ(list.CmdBuffer[0].ElemCount, 12u) << "ImGui merged the batch into the command before the marker";

        ClipDrawListToHalfPlane(list, marker, right_of_zero);
        const ImDrawCmd& command = list.CmdBuffer[0];
        // Tells the outcomes apart: 0 if the second image is cut, -30 if it is kept whole and 5 if
        // it is dropped, as the first image starts there.
        float least_x = 1000.0f;
        for (uint32_t i = 0; i < command.ElemCount; ++i) {
            const int index =
                static_cast<int>(command.VtxOffset + list.IdxBuffer[static_cast<int>(command.IdxOffset + i)]);
            least_x = std::min(least_x, list.VtxBuffer[index].pos.x);
        }
        EXPECT_NEAR(least_x, 0.0f, 1e-4f) << "the batch is cut at the line, not kept whole nor dropped";
        EXPECT_GT(command.ElemCount, 6u);
        if (!texture_popped) list.PopTextureID();
        list.PopTextureID();
        list.PopClipRect();
    }
}

// Which track a point of the picture shows, and the middle of B's part that
// scripts drop clips on.
TEST(WipeDivider, BsSideAndItsCentreFollowTheViewAndTheWipe) {
    // The second argument picks the view: 0 and 2 answer the same for any point, while 1 compares
    // the point with the divider.
    EXPECT_FALSE(PointShowsB(false, 1, 0.9f, 0.5f, 0.5f, 0.0f, false, false, 0)) << "compare off";
    EXPECT_FALSE(PointShowsB(true, 0, 0.9f, 0.5f, 0.5f, 0.0f, false, false, 0)) << "A alone";
    EXPECT_TRUE(PointShowsB(true, 2, 0.1f, 0.5f, 0.5f, 0.0f, false, false, 0)) << "B alone";
    EXPECT_TRUE(PointShowsB(true, 1, 0.9f, 0.5f, 0.5f, 0.0f, false, false, 0));
    EXPECT_FALSE(PointShowsB(true, 1, 0.1f, 0.5f, 0.5f, 0.0f, false, false, 0));
    EXPECT_TRUE(PointShowsB(true, 1, 0.1f, 0.5f, 0.5f, 0.0f, true, false, 0)) << "flipped, B is on the left";

    float x = -1.0f, y = -1.0f;
    ASSERT_TRUE(WipeRegionCentre(0.5f, 0.0f, false, false, 0, x, y));
    EXPECT_NEAR(x, 0.75f, 1e-4f);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    ASSERT_TRUE(WipeRegionCentre(0.5f, 90.0f, false, false, 0, x, y));
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_NEAR(y, 0.75f, 1e-4f) << "a top and bottom split puts B below";
    // Reset to a value no centre can have, to show that a failed call leaves the output alone.
    x = y = -1.0f;
    EXPECT_FALSE(WipeRegionCentre(1.0f, 0.0f, false, false, 0, x, y)) << "nothing of B is shown";
    EXPECT_EQ(x, -1.0f);
    // The last of 32 columns is sampled at its middle, 31.5 / 32. A divider 0.001 short of it
    // leaves that column to B, enough for a centre to be found.
    EXPECT_TRUE(WipeRegionCentre(31.5f / 32.0f - 0.001f, 0.0f, false, false, 0, x, y)) << "one column of 32 samples";
}

}  // namespace
