/*
 * Keeps one process-wide record of item rectangles behind a switch that gates writing only, so the
 * record stays readable after tracing is turned off.
 */
#include "platform/main_thread.h"
#include "ui/toolkit/item_rect_trace.h"

#include <imgui.h>

namespace {

struct TraceState {
    TracedItemRects record;
    bool on = false;
};

TraceState& Trace() {
    static TraceState state;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

}  // namespace

void SetItemRectTracing(bool on) { Trace().on = on; }

void TraceItemRect(const char* label) {
    TraceState& state = Trace();
    // The item calls below read through the current ImGui context and would crash without one.
    if (!state.on || ImGui::GetCurrentContext() == nullptr) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    state.record.items[label] = {min.x, min.y, max.x, max.y};
    state.record.frame = ImGui::GetFrameCount();
}

const TracedItemRects& ItemRectTrace() { return Trace().record; }
