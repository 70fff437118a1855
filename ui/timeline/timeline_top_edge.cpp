#include "ui/timeline/timeline_top_edge.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

namespace {

constexpr float kGripPixels = 10.0f;  // the viewer above takes the first pixels for its own edge
constexpr float kMostShare = kTimelineMostShare;

struct TopEdgeState {
    float added = 0.0f;
    bool dragging = false;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int drawn_frame = -1;
};

TopEdgeState& Edge() {
    static TopEdgeState state;
    return state;
}

}  // namespace

float TimelineHeightWithDrag(float standard, float room, float least) {
    TopEdgeState& edge = Edge();
    const float most = room > 0.0f ? std::max(std::round(room * kMostShare), least) : standard + edge.added;
    const float height = std::clamp(standard + edge.added, least, std::max(most, least));
    edge.added = height - standard;  // a drag past a bound does not pile up
    return height;
}

void DrawTimelineTopEdge(float ui_scale) {
    TopEdgeState& edge = Edge();
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImVec2 pos = ImGui::GetWindowPos();
    const float width = std::max(ImGui::GetWindowWidth(), 1.0f);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float grip = std::round(kGripPixels * s);
    // The band lies in the window's padding, outside its usual clip.
    ImGui::PushClipRect(pos, ImVec2(pos.x + width, pos.y + grip), false);
    ImGui::SetCursorScreenPos(pos);
    ImGui::InvisibleButton("##TimelineTopEdge", ImVec2(width, grip));
    ImGui::PopClipRect();
    const bool active = ImGui::IsItemActive();
    if (active || ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    // Up makes the timeline taller.
    if (active && ImGui::GetIO().MouseDelta.y != 0.0f) edge.added -= ImGui::GetIO().MouseDelta.y;
    edge.dragging = active;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    edge.rect[0] = min.x;
    edge.rect[1] = min.y;
    edge.rect[2] = max.x;
    edge.rect[3] = max.y;
    edge.drawn_frame = ImGui::GetFrameCount();
    ImGui::SetCursorScreenPos(cursor);
}

nlohmann::json TimelineTopEdgeJson() {
    const TopEdgeState& edge = Edge();
    const int now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    const bool fresh = edge.drawn_frame >= 0 && now - edge.drawn_frame < 4;
    return {{"rect", fresh ? nlohmann::json::array({edge.rect[0], edge.rect[1], edge.rect[2], edge.rect[3]})
                           : nlohmann::json()},
            {"added", edge.added},
            {"dragging", edge.dragging}};
}
