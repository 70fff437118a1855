/*
 * Accepts a dragged playlist row over a zone of the view and shows there which row would be
 * compared as B. PlaylistRowDropTarget checks that a row is being dragged, highlights the zone
 * while it is hovered, and hands the row back only when it is dropped. The playlist is only read,
 * for the row's name; acting on the drop is left to the caller.
 */
#include "ui/timeline/row_drop_target.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "model/track_b_sources.h"
#include "playback/ab_compare/ab_view.h"
#include "playlist/add_media_rows_versions.h"
#include "playlist/playlist_manager.h"

namespace {

uint32_t BColour(uint8_t alpha) {
    const AbLetterColour c = AbTrackColor(1);
    return IM_COL32(c.r, c.g, c.b, alpha);
}

// A row outside the playlist gives an empty name instead of an out-of-range lookup.
std::string RowName(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    return playlist.DisplayNameAt(static_cast<uint64_t>(row));
}

void DrawHoveredZone(const float* points, int32_t count, int32_t row, float scale) {
    // Fewer than three corners enclose no area, so neither the zone nor its label is drawn.
    if (count < 3) return;
    const float s = scale > 0.0f ? scale : 1.0f;
    std::vector<ImVec2> corners;
    float cx = 0.0f, cy = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        corners.emplace_back(points[2 * i], points[2 * i + 1]);
        // Sums up the average of the corners, where the label is centred: x values 0, 30 and 60
        // give 30.
        cx += points[2 * i] / static_cast<float>(count);
        cy += points[2 * i + 1] / static_cast<float>(count);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddConvexPolyFilled(corners.data(), count, BColour(0x38));
    draw->AddPolyline(corners.data(), count, BColour(0xE6), ImDrawFlags_Closed, 2.0f * s);
    const std::string label = CompareAsBLabel(RowName(row));
    const ImVec2 size = ImGui::CalcTextSize(label.c_str());
    const ImVec2 at(cx - size.x / 2.0f, cy - size.y / 2.0f);
    const ImVec2 box0(at.x - 6.0f * s, at.y - 3.0f * s), box1(at.x + size.x + 6.0f * s, at.y + size.y + 3.0f * s);
    draw->AddRectFilled(box0, box1, ImGui::GetColorU32(ImGuiCol_PopupBg), 4.0f * s);
    draw->AddRect(box0, box1, BColour(0xE6), 4.0f * s, 0, 1.5f * s);
    draw->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
}

}  // namespace

int32_t DraggedPlaylistRowNow() {
    const ImGuiPayload* payload = ImGui::GetDragDropPayload();
    // The type and size are checked before the copy, so exactly four bytes of a matching payload
    // are read.
    if (payload == nullptr || !payload->IsDataType(kPlaylistRowPayloadType) || payload->DataSize != sizeof(int32_t))
        return -1;
    int32_t row = -1;
    std::memcpy(&row, payload->Data, sizeof row);
    return row >= 0 ? row : -1;
}

RowDropResult PlaylistRowDropTarget(const char* id, float x0, float y0, float x1, float y1, int32_t zone,
                                    const float* points, int32_t count, float scale) {
    RowDropResult result;
    if (zone == kRowDropNone || DraggedPlaylistRowNow() < 0) return result;
    const ImRect rect(x0, y0, x1, y1);
    // ImGui wants EndDragDropTarget only after a successful begin, so this return must skip it.
    if (!ImGui::BeginDragDropTargetCustom(rect, ImGui::GetID(id))) return result;
    // Accepting before delivery returns the payload while the button is still down, which lets the
    // zone light up during the hover. ImGui's own frame is turned off because it would outline the
    // rectangle, not the polygon.
    const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(
        kPlaylistRowPayloadType, ImGuiDragDropFlags_AcceptBeforeDelivery | ImGuiDragDropFlags_AcceptNoDrawDefaultRect);
    if (payload != nullptr) {
        result.hovered = true;
        int32_t row = -1;
        if (payload->DataSize == sizeof(int32_t)) std::memcpy(&row, payload->Data, sizeof row);
        DrawHoveredZone(points, count, row, scale);
        // Set only on the frame of the drop; while hovering, result.row keeps its default.
        if (payload->IsDelivery() && row >= 0) result.row = row;
    }
    ImGui::EndDragDropTarget();
    return result;
}
