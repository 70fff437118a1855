/*
 * Draws a bordered box with a text and, when offered, an Undo button at the current ImGui cursor,
 * and returns whether the button was pressed and where both lie on screen. The box is sized from
 * what was drawn in it, then reserved as one layout item so that later content starts below it.
 */
#include "review/notes/row_notes_notice.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace {

ItemRect NoticeRect(ImVec2 min, ImVec2 max) { return ItemRect{min.x, min.y, max.x, max.y, true}; }

}  // namespace

RowNotesNoticeDrawn DrawRowNotesNotice(const RowNotesNoticeModel& model) {
    RowNotesNoticeDrawn drawn;
    // Returns before any ImGui call, so a hidden notice takes no space and leaves no style pushed.
    if (model.text.empty() || model.alpha <= 0.0f) return drawn;
    const float scale = model.scale > 0.0f ? model.scale : 1.0f;
    const float pad = std::round(8.0f * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::clamp(model.alpha, 0.0f, 1.0f) * ImGui::GetStyle().Alpha);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The background's height is known only after the text and button are laid out. They go into
    // channel 1 and the background into channel 0, which the merge puts underneath.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + pad, start.y + pad));
    ImGui::PushTextWrapPos(start.x + width - pad - (model.undo ? std::round(60.0f * scale) + pad : 0.0f));
    ImGui::TextUnformatted(model.text.c_str());
    ImGui::PopTextWrapPos();
    float bottom = ImGui::GetItemRectMax().y;
    if (model.undo) {
        const ImVec2 button(std::round(60.0f * scale), 0.0f);
        ImGui::SetCursorScreenPos(ImVec2(start.x + width - pad - button.x, start.y + pad * 0.5f));
        drawn.undo_pressed = ImGui::Button("Undo##row_notes_notice", button);
        drawn.undo_box = NoticeRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        // The box reaches below whichever is lower, the text or the button.
        bottom = std::max(bottom, drawn.undo_box.max_y);
    }
    const ImVec2 end(start.x + width, bottom + pad);
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(start, end, ImGui::GetColorU32(ImGuiCol_PopupBg), std::round(4.0f * scale));
    draw->AddRect(start, end, ImGui::GetColorU32(ImGuiCol_Border), std::round(4.0f * scale));
    draw->ChannelsMerge();
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, end.y - start.y));
    ImGui::PopStyleVar();
    drawn.shown = true;
    drawn.box = NoticeRect(start, end);
    return drawn;
}
