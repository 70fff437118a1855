/*
 * Turns the cursor, the primary button and the window box of one frame into at most one request to
 * the window system. StepWindowFrame notes the edge under the cursor, starts a resize or a move on
 * a click, and carries it on in later calls while the button is held. WindowFrameState keeps the
 * gesture between calls. Drags are measured in screen coordinates, because the cursor's position
 * in the window shifts whenever the window's origin does.
 */
#include "ui/shell/window_frame.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t RoundToPixel(double value) { return static_cast<int32_t>(std::lround(value)); }

bool GrowsLeftSide(int32_t edge) { return edge == kEdgeLeft || edge == kEdgeTopLeft || edge == kEdgeBottomLeft; }
bool GrowsRightSide(int32_t edge) { return edge == kEdgeRight || edge == kEdgeTopRight || edge == kEdgeBottomRight; }
bool GrowsTopSide(int32_t edge) { return edge == kEdgeTop || edge == kEdgeTopLeft || edge == kEdgeTopRight; }
bool GrowsBottomSide(int32_t edge) {
    return edge == kEdgeBottom || edge == kEdgeBottomLeft || edge == kEdgeBottomRight;
}

// One axis of a resize: the near side moves the origin, the far side the size.
void ResizeAxis(int32_t start_origin, int32_t start_size, double delta, bool near_side, bool far_side, int32_t smallest,
                int32_t& origin, int32_t& size) {
    origin = start_origin;
    size = start_size;
    if (near_side) {
        // Dragging the left side of a box at x 100, 1280 wide, by +900 leaves 380, which is raised
        // to 640; the origin becomes 100 + 1280 - 640 = 740 and the right side stays at 1380.
        size = std::max(RoundToPixel(start_size - delta), smallest);
        origin = start_origin + start_size - size;  // the far side stays in place
    } else if (far_side) {
        size = std::max(RoundToPixel(start_size + delta), smallest);
    }
}

double ScreenX(const WindowFrameInput& input) { return input.box.x + input.cursor_x; }
double ScreenY(const WindowFrameInput& input) { return input.box.y + input.cursor_y; }

WindowFrameAction MoveOrRestore(WindowFrameState& state, const WindowFrameInput& input) {
    WindowFrameAction action;
    if (input.maximised) {
        // A press on a maximised title is not yet a drag; until the threshold is passed the window
        // stays maximised.
        if (!input.past_drag_threshold) return action;
        action.kind = WindowFrameAction::Kind::RestoreForDrag;
        action.box = RestoreMaximisedForDrag(input.box, state.last_normal, input.cursor_x, input.cursor_y);
        // The restored box has a new origin, so the offsets taken at the click no longer fit.
        // Without new ones the next Move would make the window jump.
        state.move_dx = ScreenX(input) - action.box.x;
        state.move_dy = ScreenY(input) - action.box.y;
        return action;
    }
    action.kind = WindowFrameAction::Kind::Move;
    action.box = input.box;
    action.box.x = RoundToPixel(ScreenX(input) - state.move_dx);
    action.box.y = RoundToPixel(ScreenY(input) - state.move_dy);
    if (action.box.x == input.box.x && action.box.y == input.box.y) action.kind = WindowFrameAction::Kind::None;
    return action;
}

}  // namespace

int32_t WindowEdgeAt(double x, double y, int32_t width, int32_t height) {
    // The right and bottom grips also reach 8 pixels past the box: at width 1280, x from 1272 up
    // to but not including 1288 counts as the right edge. Nothing below 0 counts on the left or
    // top.
    if (x < 0.0 || y < 0.0 || x >= width + kEdgeGrip || y >= height + kEdgeGrip) return kNoEdge;
    const bool left = x < kEdgeGrip;
    const bool right = x >= width - kEdgeGrip;
    const bool top = y < kEdgeGrip;
    const bool bottom = y >= height - kEdgeGrip;
    if (top && left) return kEdgeTopLeft;
    if (top && right) return kEdgeTopRight;
    if (bottom && left) return kEdgeBottomLeft;
    if (bottom && right) return kEdgeBottomRight;
    if (left) return kEdgeLeft;
    if (right) return kEdgeRight;
    if (top) return kEdgeTop;
    if (bottom) return kEdgeBottom;
    return kNoEdge;
}

WindowBox ResizedWindowBox(const WindowBox& start, int32_t edge, double dx, double dy) {
    WindowBox box;
    ResizeAxis(start.x, start.w, dx, GrowsLeftSide(edge), GrowsRightSide(edge), kSmallestWindowWidth, box.x, box.w);
    ResizeAxis(start.y, start.h, dy, GrowsTopSide(edge), GrowsBottomSide(edge), kSmallestWindowHeight, box.y, box.h);
    return box;
}

bool OnTitleStrip(double x, double y, int32_t width, double bar_height, bool maximised, bool item_hovered) {
    const double top = maximised ? 0.0 : kEdgeGrip;
    return !item_hovered && y >= top && y < bar_height && x >= 0.0 && x < width - WindowButtonsReserve();
}

WindowBox RestoreMaximisedForDrag(const WindowBox& maximised, const WindowBox& normal, double cursor_x,
                                  double cursor_y) {
    // With a window maximised at x 0 and 1920 wide, a cursor at 960 has share 0.5; a normal width
    // of 1280 then gives x = 960 - 640 = 320. A zero width falls back to the middle instead of
    // dividing by it.
    const double share = maximised.w > 0 ? std::clamp(cursor_x / maximised.w, 0.0, 1.0) : 0.5;
    WindowBox box = normal;
    box.x = RoundToPixel(maximised.x + cursor_x - share * normal.w);
    box.y = RoundToPixel(maximised.y + cursor_y - std::min(cursor_y, static_cast<double>(normal.h - 1)));
    return box;
}

WindowFrameAction StepWindowFrame(WindowFrameState& state, const WindowFrameInput& input) {
    WindowFrameAction none;
    state.hover_edge = kNoEdge;
    // Full screen also ends a gesture in progress, so it does not resume on return with the button
    // still held.
    if (input.full_screen) {
        state.resize_edge = kNoEdge;
        state.moving = false;
        return none;
    }
    if (!input.maximised) {
        state.hover_edge = WindowEdgeAt(input.cursor_x, input.cursor_y, input.box.w, input.box.h);
        if (input.box.w >= kRememberedWindowSide && input.box.h >= kRememberedWindowSide) state.last_normal = input.box;
        if (input.clicked && state.hover_edge != kNoEdge) {
            state.resize_edge = state.hover_edge;
            state.resize_start = input.box;
            state.start_x = ScreenX(input);
            state.start_y = ScreenY(input);
        }
    }
    // An edge grab wins over the title strip: at x 3, y 20 of a window with a 30 pixel bar the
    // cursor is on both.
    if (state.resize_edge == kNoEdge && OnTitleStrip(input.cursor_x, input.cursor_y, input.box.w, input.bar_height,
                                                     input.maximised, input.item_hovered)) {
        if (input.double_clicked) {
            // Returning here skips the `clicked` branch below, so the second press of a
            // double-click starts no move.
            state.moving = false;
            WindowFrameAction toggle;
            toggle.kind = input.maximised ? WindowFrameAction::Kind::Restore : WindowFrameAction::Kind::Maximise;
            return toggle;
        }
        if (input.clicked) {
            state.moving = true;
            state.move_dx = ScreenX(input) - input.box.x;
            state.move_dy = ScreenY(input) - input.box.y;
        }
    }
    // Tested after the clicks are handled, so a press already released within the same frame
    // leaves no gesture behind.
    if (!input.held) {
        state.resize_edge = kNoEdge;
        state.moving = false;
        return none;
    }
    if (state.resize_edge != kNoEdge) {
        WindowFrameAction action;
        // Computed from the box and cursor at the click, not from the last frame, so rounding does
        // not add up and a side stopped at the smallest size follows the cursor again from the
        // same point.
        action.box = ResizedWindowBox(state.resize_start, state.resize_edge, ScreenX(input) - state.start_x,
                                      ScreenY(input) - state.start_y);
        if (!(action.box == input.box)) action.kind = WindowFrameAction::Kind::Resize;
        return action;
    }
    if (state.moving) return MoveOrRestore(state, input);
    return none;
}
