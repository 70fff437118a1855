/*
 * Turns a note's frame range into a pixel span on a timeline strip, paints it, and tells the
 * caller when it was clicked. The span is computed first and handed to the drawing call, which
 * also stores its rectangle and the ImGui frame number in a main-thread table that can be read
 * back by slot.
 */
#include "review/notes/note_passage_band.h"

#include <algorithm>
#include <array>

#include <imgui.h>
#include <imgui_internal.h>

#include "model/note_json.h"
#include "platform/main_thread.h"
#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kMarkerSlot = 11;

std::array<PassageBandRecord, kPassageBandSlots>& Records() {
    static std::array<PassageBandRecord, kPassageBandSlots> records;
    DOVRANE_MAIN_THREAD_STATIC(records);
    return records;
}

// The right and bottom edges are excluded, so two bands that touch never both claim one point.
bool Inside(const ImVec2& point, float left, float right, float top, float bottom) {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

}  // namespace

NotePassageBand NotePassageSpan(const NotePassage& passage, int64_t frame_count, float left, float width, float scale) {
    if (frame_count <= 0 || !HasNotePassage(passage.first, passage.last) || passage.first >= frame_count) return {};
    const double n = static_cast<double>(frame_count);
    const int64_t last = std::min<int64_t>(passage.last, frame_count - 1);
    float from = left + static_cast<float>(passage.first / n * width);
    // One is added so the last frame is covered whole: frames 10 to 19 of 100 on a strip 200 wide
    // at 0 run from 20 to 40.
    float to = left + static_cast<float>((last + 1) / n * width);
    const float least = std::max(2.0f * (scale > 0.0f ? scale : 1.0f), 2.0f);
    if (to - from < least) {
        const float middle = 0.5f * (from + to);
        from = middle - 0.5f * least;
        to = middle + 0.5f * least;
    }
    return {true, from, to};
}

bool DrawNotePassageBand(ImDrawList* draw_list, const NotePassageBand& band, float top, float bottom, int32_t slot,
                         bool no_click) {
    // Recorded before the early return, so a strip without a passage overwrites its slot with an
    // empty rectangle instead of keeping an old one. A slot out of range still draws, unrecorded.
    if (slot >= 0 && slot < kPassageBandSlots) {
        Records()[static_cast<size_t>(slot)] = {
            band.has_passage ? ItemRect{band.left_x, top, band.right_x, bottom, true} : ItemRect{},
            ImGui::GetFrameCount()};
    }
    if (!band.has_passage || draw_list == nullptr) return false;
    const uint32_t marker = ThemeColorU32(kMarkerSlot);
    const uint32_t fill = ThemeColorWithAlpha(kMarkerSlot, 0.45f);
    draw_list->AddRectFilled(ImVec2(band.left_x, top), ImVec2(band.right_x, bottom), fill);
    draw_list->AddRectFilled(ImVec2(band.left_x, top), ImVec2(std::min(band.left_x + 1.0f, band.right_x), bottom),
                             marker);
    draw_list->AddRectFilled(ImVec2(std::max(band.right_x - 1.0f, band.left_x), top), ImVec2(band.right_x, bottom),
                             marker);
    if (no_click) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (!Inside(io.MousePos, band.left_x, band.right_x, top, bottom) ||
        !ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        return false;
    ImGui::SetTooltip("Click to play this note's passage in a loop");
    // The press position is tested too, so a press made elsewhere and released over the band does
    // not play it.
    return ImGui::IsMouseReleased(ImGuiMouseButton_Left) && !ImGui::IsMouseDragPastThreshold(ImGuiMouseButton_Left) &&
           Inside(io.MouseClickedPos[ImGuiMouseButton_Left], band.left_x, band.right_x, top, bottom);
}

PassageBandRecord NotePassageBandRecord(int32_t slot) {
    if (slot < 0 || slot >= kPassageBandSlots) return {};
    return Records()[static_cast<size_t>(slot)];
}
