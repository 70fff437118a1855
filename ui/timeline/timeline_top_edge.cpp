#include "platform/main_thread.h"
#include "ui/timeline/timeline_top_edge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

namespace {

constexpr float kGripPixels = 10.0f;  // the viewer above takes the first pixels for its own edge
// Folded, the scrub bar starts 3 pixels under the window's top.
constexpr float kThinGripPixels = 3.0f;
constexpr float kMostShare = kTimelineMostShare;

struct TopEdgeState {
    float added = 0.0f;
    bool dragging = false;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int drawn_frame = -1;
};

TopEdgeState& Edge() {
    static TopEdgeState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// The interface layout file keeps the edge with the panels' splits:
// "[DovraneTimeline][TopEdge]" and "Added=<pixels>". A layout reset clears it.
constexpr char kLayoutTypeName[] = "DovraneTimeline";
constexpr char kLayoutEntryName[] = "TopEdge";

void ClearKeptEdge(ImGuiContext*, ImGuiSettingsHandler*) { Edge().added = 0.0f; }

void* OpenKeptEdge(ImGuiContext*, ImGuiSettingsHandler*, const char* name) {
    return std::string(name) == kLayoutEntryName ? &Edge() : nullptr;
}

void ReadKeptEdgeLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    float added = 0.0f;
    if (std::sscanf(line, "Added=%f", &added) == 1 && std::isfinite(added))
        static_cast<TopEdgeState*>(entry)->added = added;
}

void WriteKeptEdge(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out) {
    out->appendf("[%s][%s]\nAdded=%.0f\n\n", handler->TypeName, kLayoutEntryName, Edge().added);
}

}  // namespace

void InstallTimelineTopEdgeSettings() {
    if (ImGui::GetCurrentContext() == nullptr || ImGui::FindSettingsHandler(kLayoutTypeName) != nullptr) return;
    ImGuiSettingsHandler handler;
    handler.TypeName = kLayoutTypeName;
    handler.TypeHash = ImHashStr(kLayoutTypeName);
    handler.ClearAllFn = ClearKeptEdge;
    handler.ReadOpenFn = OpenKeptEdge;
    handler.ReadLineFn = ReadKeptEdgeLine;
    handler.WriteAllFn = WriteKeptEdge;
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(handler);
}

float TimelineHeightWithDrag(float standard, float room, float least) {
    TopEdgeState& edge = Edge();
    const float most = room > 0.0f ? std::max(std::round(room * kMostShare), least) : standard + edge.added;
    const float height = std::clamp(standard + edge.added, least, std::max(most, least));
    // A drag past a bound does not pile up; a kept height outside them (a
    // smaller window for now) stays kept for when the room comes back.
    if (edge.dragging) edge.added = height - standard;
    return height;
}

void SetTimelineKeptHeight(float height, float standard) {
    Edge().added = height - standard;
    if (ImGui::GetCurrentContext() != nullptr) ImGui::MarkIniSettingsDirty();
}

void DrawTimelineTopEdge(float ui_scale, bool thin) {
    TopEdgeState& edge = Edge();
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImVec2 pos = ImGui::GetWindowPos();
    const float width = std::max(ImGui::GetWindowWidth(), 1.0f);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const float grip = std::max(std::round((thin ? kThinGripPixels : kGripPixels) * s), 1.0f);
    // The band lies in the window's padding, outside its usual clip.
    ImGui::PushClipRect(pos, ImVec2(pos.x + width, pos.y + grip), false);
    ImGui::SetCursorScreenPos(pos);
    ImGui::InvisibleButton("##TimelineTopEdge", ImVec2(width, grip));
    ImGui::PopClipRect();
    const bool active = ImGui::IsItemActive();
    if (active || ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    // Up makes the timeline taller.
    if (active && ImGui::GetIO().MouseDelta.y != 0.0f) edge.added -= ImGui::GetIO().MouseDelta.y;
    // The layout file is written once the drag ends, not on every move.
    if (edge.dragging && !active) ImGui::MarkIniSettingsDirty();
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
