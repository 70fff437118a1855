/*
 * Checks the rules of a window that handles its own frame: which edge lies under the cursor, how a
 * drag on an edge changes the box, and how presses on the title strip move, maximise or restore
 * the window. StepWindowFrame is fed one input per frame and keeps the drag in a state object
 * between calls. A press therefore only arms a drag, later steps with the button held return the
 * new box, and a step with the button up ends it. Cursor positions are relative to the window,
 * boxes are in screen coordinates.
 */
#include "ui/shell/window_frame.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFrameTest, EdgesAndCornersUnderTheCursor) {
    struct Case {
        double x, y;
        int32_t edge;
    };
    // A 1280 x 720 window: 8 pixels inside each edge, and up to 8 outside the right and bottom.
    const Case cases[] = {
        {0, 0, kEdgeTopLeft}, {1279, 0, kEdgeTopRight}, {0, 719, kEdgeBottomLeft}, {1285, 725, kEdgeBottomRight},
        {7, 300, kEdgeLeft},  {8, 300, kNoEdge},        {1272, 300, kEdgeRight},   {1271, 300, kNoEdge},
        {600, 7, kEdgeTop},   {600, 712, kEdgeBottom},  {600, 728, kNoEdge},       {-1, 300, kNoEdge},
        {640, 360, kNoEdge},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowEdgeAt(c.x, c.y, 1280, 720), c.edge) << c.x << "," << c.y;
}

TEST(WindowFrameTest, ResizeKeepsTheSmallestSizeAndPinsTheOppositeSide) {
    const WindowBox start{100, 50, 1280, 720};
    struct Case {
        int32_t edge;
        double dx, dy;
        WindowBox expected;
    };
    // The size is limited first and the position follows from the fixed side. For the top-left
    // case the width 1280 - 800 = 480 is raised to 640, so x = 1380 - 640 = 740; the height 220 is
    // raised to 360, so y = 770 - 360 = 410.
    const Case cases[] = {
        {kEdgeBottomRight, -800, -500, {100, 50, 640, 360}},
        {kEdgeTopLeft, 800, 500, {740, 410, 640, 360}},  // the bottom-right corner stays at 1380, 770
        {kEdgeLeft, -30, 99, {70, 50, 1310, 720}},       // a side edge ignores the other axis
        {kEdgeTop, 0, 20, {100, 70, 1280, 700}},
        {kEdgeTopRight, 40, -10, {100, 40, 1320, 730}},
        {kEdgeBottomLeft, 10, 10, {110, 50, 1270, 730}},
    };
    for (const Case& c : cases) EXPECT_EQ(ResizedWindowBox(start, c.edge, c.dx, c.dy), c.expected) << c.edge;
}

WindowFrameInput Pointer(double x, double y, bool clicked, bool held) {
    WindowFrameInput input;
    input.cursor_x = x;
    input.cursor_y = y;
    // The box stays the same in each input, so a test has to express a drag through the cursor
    // alone.
    input.box = {100, 50, 1280, 720};
    input.clicked = clicked;
    input.held = held;
    input.bar_height = 22;
    return input;
}

TEST(WindowFrameTest, TitleStripDragMovesTheWindowByTheCursor) {
    WindowFrameState state;
    // The press frame only records the start of the drag and asks for nothing; the move comes with
    // the next held frame.
    EXPECT_EQ(StepWindowFrame(state, Pointer(600, 12, true, true)).kind, WindowFrameAction::Kind::None);
    EXPECT_TRUE(state.moving);
    // The cursor went 30 right and 40 down on the screen (the window has not moved yet).
    const WindowFrameAction moved = StepWindowFrame(state, Pointer(630, 52, false, true));
    EXPECT_EQ(moved.kind, WindowFrameAction::Kind::Move);
    EXPECT_EQ(moved.box.x, 130);
    EXPECT_EQ(moved.box.y, 90);
    StepWindowFrame(state, Pointer(630, 52, false, false));
    EXPECT_FALSE(state.moving);
}

TEST(WindowFrameTest, TitleStripLeavesOutItemsButtonsTopGripAndFullScreen) {
    // The rightmost 130 pixels hold the window buttons; items and the top grip do not start a move.
    struct Case {
        double x, y;
        bool item_hovered, maximised, full_screen;
    };
    // In order: inside the buttons' 130 pixels, which begin at 1150; the same near their left end;
    // over an item; within the top grip; below the 22 pixel bar; and in full screen.
    const Case cases[] = {{1200, 12, false, false, false}, {1155, 12, false, false, false},
                          {600, 12, true, false, false},   {600, 4, false, false, false},
                          {600, 30, false, false, false},  {600, 12, false, false, true}};
    for (const Case& c : cases) {
        // A new state for each case, so that a drag started by one cannot show up in the next.
        WindowFrameState state;
        WindowFrameInput input = Pointer(c.x, c.y, true, true);
        input.item_hovered = c.item_hovered;
        input.maximised = c.maximised;
        input.full_screen = c.full_screen;
        StepWindowFrame(state, input);
        EXPECT_FALSE(state.moving) << c.x << "," << c.y;
    }
    // Maximised, the strip reaches the very top.
    EXPECT_TRUE(OnTitleStrip(600, 2, 1280, 22, true, false));
}

TEST(WindowFrameTest, DoubleClickMaximisesOrRestores) {
    WindowFrameState state;
    WindowFrameInput input = Pointer(600, 12, true, true);
    input.double_clicked = true;
    EXPECT_EQ(StepWindowFrame(state, input).kind, WindowFrameAction::Kind::Maximise);
    // The same double click now means the opposite, as the action is chosen from the window's
    // present state.
    input.maximised = true;
    EXPECT_EQ(StepWindowFrame(state, input).kind, WindowFrameAction::Kind::Restore);
    input.cursor_x = 1250;  // on the window buttons
    EXPECT_EQ(StepWindowFrame(state, input).kind, WindowFrameAction::Kind::None);
}

TEST(WindowFrameTest, CornerDragResizesUntilReleased) {
    WindowFrameState state;
    StepWindowFrame(state, Pointer(1278, 718, true, true));
    EXPECT_EQ(state.resize_edge, kEdgeBottomRight);
    // The cursor moved by -100 and -50 from the press, so 1280 x 720 becomes 1180 x 670 while the
    // top-left corner stays.
    const WindowFrameAction action = StepWindowFrame(state, Pointer(1178, 668, false, true));
    EXPECT_EQ(action.kind, WindowFrameAction::Kind::Resize);
    EXPECT_EQ(action.box, (WindowBox{100, 50, 1180, 670}));
    StepWindowFrame(state, Pointer(1178, 668, false, false));
    EXPECT_EQ(state.resize_edge, kNoEdge);
}

TEST(WindowFrameTest, DraggingAMaximisedWindowRestoresItUnderTheCursor) {
    WindowFrameState state;
    // The box the window returns to; the restored size of 800 x 600 comes from here, not from the
    // input.
    state.last_normal = {100, 50, 800, 600};
    WindowFrameInput input = Pointer(960, 10, true, true);
    input.box = {0, 0, 1920, 1080};
    input.maximised = true;
    StepWindowFrame(state, input);
    input.clicked = false;
    EXPECT_EQ(StepWindowFrame(state, input).kind, WindowFrameAction::Kind::None);  // still inside the threshold
    // Holding the button is not enough to restore a maximised window; the drag must first pass the
    // threshold, or a plain click on the strip would shrink it.
    input.past_drag_threshold = true;
    const WindowFrameAction restored = StepWindowFrame(state, input);
    EXPECT_EQ(restored.kind, WindowFrameAction::Kind::RestoreForDrag);
    // The cursor keeps its half of the width and its place in the bar.
    EXPECT_EQ(restored.box, (WindowBox{560, 0, 800, 600}));
}

}  // namespace
