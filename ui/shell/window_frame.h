#pragma once
// The borderless main window's own frame: its edges resize it, its title
// strip moves it and a double-click there maximises or restores it. The
// rules are plain arithmetic on the cursor and the window box, so they are
// checked without a window; window_frame_glfw.cpp feeds them each frame.
#include <cstdint>

struct WindowBox {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowBox&) const = default;
};

// The edge or corner under the cursor: 0 none, 1 left, 2 right, 3 top,
// 4 bottom, 5 top-left, 6 top-right, 7 bottom-left, 8 bottom-right.
enum WindowEdge : int32_t {
    kNoEdge = 0,
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 3,
    kEdgeBottom = 4,
    kEdgeTopLeft = 5,
    kEdgeTopRight = 6,
    kEdgeBottomLeft = 7,
    kEdgeBottomRight = 8,
};

inline constexpr int32_t kEdgeGrip = 8;  // pixels inside each edge that grab it
inline constexpr int32_t kSmallestWindowWidth = 640;
inline constexpr int32_t kSmallestWindowHeight = 360;
// The title bar's window buttons take this many pixels at its right end, at
// every interface scale; the drag strip and the appearance button leave them out.
constexpr int32_t WindowButtonsReserve() { return 130; }
inline constexpr int32_t kRememberedWindowSide = 201;

// `x`, `y`: the cursor in window coordinates. Corners win over edges.
int32_t WindowEdgeAt(double x, double y, int32_t width, int32_t height);

// The box after dragging `edge` by (dx, dy) from `start`. The window keeps
// at least 640 by 360; a left or top side that would pass that stops where
// the opposite side stays in place.
WindowBox ResizedWindowBox(const WindowBox& start, int32_t edge, double dx, double dy);

// Whether the cursor is on the title strip: below the top grip (flush with the
// top when maximised), inside the bar, off every interface item and left of
// the window buttons.
bool OnTitleStrip(double x, double y, int32_t width, double bar_height, bool maximised, bool item_hovered);

// What the window frame reads each interface frame.
struct WindowFrameInput {
    double cursor_x = 0.0, cursor_y = 0.0;  // in the window
    WindowBox box;                          // position and size on the screen
    bool maximised = false;
    bool full_screen = false;
    bool clicked = false;  // primary button went down this frame
    bool double_clicked = false;
    bool held = false;          // primary button is down
    bool item_hovered = false;  // an interface item is under the cursor
    double bar_height = 0.0;    // the title bar's height; 0 when none is drawn
    bool past_drag_threshold = false;
};

// What the window system is asked to do this frame.
struct WindowFrameAction {
    enum class Kind { None, Move, Resize, Maximise, Restore, RestoreForDrag };
    Kind kind = Kind::None;
    WindowBox box;  // Move: the new origin in x, y; Resize: the whole box
};

struct WindowFrameState {
    WindowBox last_normal{100, 100, 1280, 720};  // while the window is at least 201 by 201
    int32_t resize_edge = kNoEdge;
    WindowBox resize_start;
    double start_x = 0.0, start_y = 0.0;  // cursor on the screen at the start
    bool moving = false;
    double move_dx = 0.0, move_dy = 0.0;  // cursor on the screen minus the window origin
    int32_t hover_edge = kNoEdge;         // for the pointer's shape
};

// One frame of edges and title strip; nothing happens in full screen.
WindowFrameAction StepWindowFrame(WindowFrameState& state, const WindowFrameInput& input);

// Where a maximised window dragged by its title goes when it is restored to
// `normal`'s size: the cursor keeps its share of the width and its height in
// the bar.
WindowBox RestoreMaximisedForDrag(const WindowBox& maximised, const WindowBox& normal, double cursor_x,
                                  double cursor_y);
