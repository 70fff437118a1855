/*
 * Joins the window frame rules to GLFW and ImGui. In each frame the pointer and window state are
 * read into one input, StepWindowFrame decides on it together with the state the caller keeps
 * between frames, and the single action it returns is carried out on the window. The mouse cursor
 * is chosen last, from the edge that step left in the state.
 */
#include "app/window_chrome/window_frame_glfw.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "ui/window_figures_glfw.h"

namespace {

// Opposite edges and opposite corners resize along the same line and so share a cursor.
ImGuiMouseCursor CursorForEdge(int32_t edge) {
    switch (edge) {
        case kEdgeLeft:
        case kEdgeRight: return ImGuiMouseCursor_ResizeEW;
        case kEdgeTop:
        case kEdgeBottom: return ImGuiMouseCursor_ResizeNS;
        case kEdgeTopLeft:
        case kEdgeBottomRight: return ImGuiMouseCursor_ResizeNWSE;
        case kEdgeTopRight:
        case kEdgeBottomLeft: return ImGuiMouseCursor_ResizeNESW;
        default: return ImGuiMouseCursor_Arrow;
    }
}

WindowFrameInput ReadWindowFrameInput(GLFWwindow* window, bool full_screen, double bar_height) {
    WindowFrameInput input;
    // GLFW gives the cursor relative to the window's content area, not to the screen.
    glfwGetCursorPos(window, &input.cursor_x, &input.cursor_y);
    const WindowFigures& figures = CurrentWindowFigures(window);
    input.box = {figures.x, figures.y, figures.w, figures.h};
    input.maximised = figures.maximized;
    input.full_screen = full_screen;
    const ImGuiIO& io = ImGui::GetIO();
    input.clicked = io.MouseClicked[ImGuiMouseButton_Left];
    input.double_clicked = io.MouseDoubleClicked[ImGuiMouseButton_Left];
    input.held = io.MouseDown[ImGuiMouseButton_Left];
    // An active item counts too: a slider dragged beyond its own rectangle still owns the pointer.
    input.item_hovered = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    input.bar_height = bar_height;
    // True only beyond ImGui's drag threshold, so a click with a slight tremble is not taken for a
    // drag.
    input.past_drag_threshold = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    return input;
}

void CarryOut(GLFWwindow* window, const WindowFrameAction& action) {
    using Kind = WindowFrameAction::Kind;
    // A drag reads the window's place each frame: after a move of its own it
    // asks the display server rather than wait for the move's report.
    if (action.kind != Kind::None) ForgetWindowFigures();
    switch (action.kind) {
        case Kind::None: return;
        case Kind::Move: glfwSetWindowPos(window, action.box.x, action.box.y); return;
        case Kind::Resize:
            // Both calls are needed for a left or top edge: pulling the left edge 10 outwards
            // turns x 100, width 800 into x 90, width 810.
            glfwSetWindowPos(window, action.box.x, action.box.y);
            glfwSetWindowSize(window, action.box.w, action.box.h);
            return;
        case Kind::Maximise: glfwMaximizeWindow(window); return;
        case Kind::Restore: glfwRestoreWindow(window); return;
        case Kind::RestoreForDrag:
            // Restoring comes first because it brings back the window's former place and size,
            // which the next two calls then replace with the box.
            glfwRestoreWindow(window);
            glfwSetWindowSize(window, action.box.w, action.box.h);
            glfwSetWindowPos(window, action.box.x, action.box.y);
            return;
    }
}

}  // namespace

void RunWindowFrame(GLFWwindow* window, WindowFrameState& state, bool full_screen, double bar_height) {
    if (window == nullptr) return;
    const WindowFrameInput input = ReadWindowFrameInput(window, full_screen, bar_height);
    CarryOut(window, StepWindowFrame(state, input));
    // A resize under way keeps its cursor even when the pointer has left the edge. With neither
    // edge set, the cursor the widgets asked for is left alone.
    const int32_t edge = state.resize_edge != kNoEdge ? state.resize_edge : state.hover_edge;
    if (edge != kNoEdge) ImGui::SetMouseCursor(CursorForEdge(edge));
}
