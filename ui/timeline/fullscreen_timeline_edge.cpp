/*
 * Keeps the height of the full-screen timeline and changes it as its top edge is dragged.
 * DragFullscreenTimelineEdge submits the grip, turns the mouse into a wanted height and hands it
 * to FullscreenEdgeDragStep, which picks the form and stores the height that
 * FullscreenTimelineHeight returns later. One static record carries the drag from frame to frame
 * and also feeds the JSON report.
 */
#include "ui/timeline/fullscreen_timeline_edge.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "settings/interface_state_level.h"
#include "ui/timeline/one_line_auto.h"
#include "ui/timeline/timeline_one_line.h"

namespace {

constexpr int kWakeInput = 7;
constexpr float kGripPixels = 10.0f;

struct EdgeRecord {
    FullscreenEdgeDrag drag;
    float rect[4] = {0, 0, 0, 0};
    int drawn_frame = -1;
};

EdgeRecord& Edge() {
    static EdgeRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// A zero or negative scale counts as 1, because the kept height is divided by it.
float Prime(float scale) { return scale > 0.0f ? scale : 1.0f; }

}  // namespace

bool FullscreenEdgeDragStep(FullscreenEdgeDrag& drag, const FullscreenEdgeMove& move) {
    const float s = Prime(move.scale), w = move.wanted;
    const float c = move.one_line_height, g = move.thumbs_minimum;
    bool one_line = move.one_line;
    float target = w;
    if (one_line && w > std::round(24.0f * s) + c) {
        one_line = false;
        target = g;
    } else if (!one_line && w < g - 0.5f) {
        one_line = true;
        target = c;
    }
    const bool switched = one_line != move.one_line;
    if (switched) drag.offset += target - w;
    if (!one_line) {
        // On the frame it opens, w is still the height asked for before the jump, so the floor is
        // used instead. The viewport cap comes last and wins over the floor in a very low window.
        const float full = switched ? g : std::max(g, w);
        drag.stored = std::min(full, 0.9f * move.viewport_height) / s;
    }
    return one_line;
}

float FullscreenTimelineHeight(float scale, float one_line_height, float fallback) {
    if (IsFullscreenOneLine()) return one_line_height;
    const float stored = Edge().drag.stored;
    return stored > 0.0f ? stored * Prime(scale) : fallback;
}

void DragFullscreenTimelineEdge(float drawn_height, float scale) {
    EdgeRecord& edge = Edge();
    FullscreenEdgeDrag& drag = edge.drag;
    const float s = Prime(scale);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float bottom = viewport->Pos.y + viewport->Size.y;
    const ImVec2 pos = ImGui::GetWindowPos(), cursor = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetWindowWidth(), 1.0f);
    const float grip = std::max(std::round(kGripPixels * s), 1.0f);
    // The band lies in the window's padding, outside its usual clip.
    ImGui::PushClipRect(pos, ImVec2(pos.x + width, pos.y + grip), false);
    ImGui::SetCursorScreenPos(pos);
    ImGui::InvisibleButton("##FullscreenTimelineEdge", ImVec2(width, grip));
    ImGui::PopClipRect();
    const bool active = ImGui::IsItemActive();
    if (active || ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    const float implied = bottom - ImGui::GetIO().MousePos.y;
    // With the bottom at 1080, the mouse at 903 and a drawn height of 180, the pointer implies 177
    // and the offset is 3. The wanted height then starts at 180, so the press alone moves nothing.
    if (ImGui::IsItemActivated()) drag.offset = drawn_height - implied;
    drag.dragging = active;
    if (active) {
        const TimelineFormHeights heights = LastTimelineFormHeights();
        FullscreenEdgeMove move;
        move.wanted = implied + drag.offset;
        move.one_line = OneLineChosen(InterfaceLevel());
        move.one_line_height = LastOneLineWindowHeight();
        move.thumbs_minimum = heights.thumbs_minimum;
        move.viewport_height = viewport->Size.y;
        move.scale = s;
        const bool one_line = FullscreenEdgeDragStep(drag, move);
        if (one_line != move.one_line) {
            SetOneLineChosen(InterfaceLevel(), one_line);
            HoldOneLineChoice(InterfaceLevel());
        }
        // Asked for on each frame the grip is held, whether or not the pointer moved.
        RequestMainLoopWake(kWakeInput);
    }
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    edge.rect[0] = min.x, edge.rect[1] = min.y, edge.rect[2] = max.x, edge.rect[3] = max.y;
    edge.drawn_frame = ImGui::GetFrameCount();
    ImGui::SetCursorScreenPos(cursor);
}

nlohmann::json FullscreenTimelineEdgeJson() {
    const EdgeRecord& edge = Edge();
    const int now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    // A grip drawn at frame 100 is still reported at 103 and gives null from 104 on.
    const bool fresh = edge.drawn_frame >= 0 && now - edge.drawn_frame < 4;
    return {{"dragging", edge.drag.dragging},
            {"stored", edge.drag.stored},
            {"rect", fresh ? nlohmann::json::array({edge.rect[0], edge.rect[1], edge.rect[2], edge.rect[3]})
                           : nlohmann::json()}};
}
