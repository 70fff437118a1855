#include "app/paint/paint_pen_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/input/reading/automation_pointer.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "review/annotations/pen_input.h"
#include "review/annotations/pen_quick_menu.h"
#include "review/annotations/stroke_capture.h"

using nlohmann::json;

namespace {

// The tablet's pen is read from the window's first frame on.
int32_t& PenWindowsMarked() {
    static int32_t marked = 0;
    DOVRANE_MAIN_THREAD_STATIC(marked);
    return marked;
}

}  // namespace

void UpdatePenInput(GLFWwindow* window) {
    int32_t& marked = PenWindowsMarked();
    const uintptr_t native = window ? NativeWindowOf(window) : 0;
    const int32_t now = MarkPenWindows({native});
    if (now != marked) WriteInfoLog("[Pen] pen events are read on " + std::to_string(now) + " window(s)");
    marked = now;
    PollTabletPen();
}

// The pen the paint tools see: the script's while it drives the pointer, else the tablet's.
TabletPen PenOnScreen() {
    const AutomationPen& script = AutomationPenState();
    const AutomationPointer& pointer = AutomationPointerState();
    if (!pointer.active || !script.active) return TabletPenState();
    const float pressure =
        script.has_pressure ? std::min(std::round(script.pressure * 1024.0f), 1024.0f) / 1024.0f : 1.0f;
    return {true, pointer.down, script.eraser, script.barrel, script.has_pressure, pressure};
}

// The pen's eraser end picks the Eraser while it touches, and gives the tool back.
void FollowPenEraserEnd(MainLoopState& state) {
    EraserEnd& end = PenEraserEnd();
    const bool pointer_active = AutomationPointerState().active;
    const bool left_down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool busy = left_down || ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    // The script's button counts from its command on, before the interface sees it.
    const bool touching = EraserEndTouches(pointer_active, left_down || AutomationPointerState().down);
    const int32_t tool = FollowEraserEnd(end, touching, busy, state.paint_tool);
    if (tool != state.paint_tool)
        WriteInfoLog("[Paint] the pen's eraser end " +
                     std::string(end.on ? "takes the Eraser" : "gives the tool back"));
    state.paint_tool = tool;
}

json PenSnapshotJson() {
    const TabletPen pen = PenOnScreen();
    json state = PenStateJson(pen, AutomationPenState().active);
    const float width = LastPenWidth();
    state["width"] = width;
    state["eraser_factor"] = width >= 0.0f ? std::max(PressureFromPen(width), 0.3f) : 1.0f;
    state["eraser_end"] = {{"on", PenEraserEnd().on}, {"back_to", PenEraserEnd().back_to}};
    state["gesture_windows"] = PenWindowsMarked();
    return state;
}
