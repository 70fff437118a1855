// The tracker line of a Review Notes card: the row's tracker link and its
// publish mark, fitted to the card.
#include <algorithm>
#include <string>

#include <imgui.h>

#include "review/notes/notes_view_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"

namespace notes_view {

namespace {

const char* PublishMarkText(int32_t state) {
    return state == 1 ? "to publish" : state == 2 ? "published" : "not linked to a tracker shot";
}

// The row's tracker link, cut with "…" to end at `right`.
void DrawTrackerLink(const NotesShotCard& card, float inner_x, float right, bool link_problem) {
    const std::string link =
        FitCaption(nullptr, ImGui::GetFontSize(), card.tracker_text, std::max(right - inner_x, 0.0f)).shown;
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(link_problem ? 45 : 8));
    ImGui::TextUnformatted(link.c_str());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered() && !card.tracker_detail.empty()) ImGui::SetTooltip("%s", card.tracker_detail.c_str());
}

// The publish mark at the cursor, wrapped between its words at the card's right edge.
ItemRect DrawPublishMark(const NotesShotCard& card, float right) {
    const int slot = card.publish_state == 1 ? kAccentSlot : card.publish_state == 2 ? 19 : 45;
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(slot));
    ImGui::PushTextWrapPos(right - ImGui::GetWindowPos().x);
    ImGui::TextWrapped("%s", PublishMarkText(card.publish_state));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered() && !card.publish_tip.empty()) ImGui::SetTooltip("%s", card.publish_tip.c_str());
    return LastItemRect();
}

}  // namespace

// The row's tracker link at the left and its publish mark at the right; the
// passage follows on the same line. A row with a link problem says so in
// the link text, so the mark is left out then. In a card too narrow for the
// mark on one line, the link and the mark take lines of their own.
ItemRect DrawTrackerLine(const NotesShotCard& card, float inner_x, float inner_width, float s) {
    if (card.publish_state == 0 && card.tracker_text.empty()) return {};
    const float y = ImGui::GetCursorScreenPos().y;
    const bool link_problem = !card.tracker_text.empty() && card.tracker_state >= 2;
    const bool with_mark = card.publish_state != 0 && !link_problem;
    const float right = inner_x + inner_width;
    const float mark_w = with_mark ? ImGui::CalcTextSize(PublishMarkText(card.publish_state)).x : 0.0f;
    if (mark_w > inner_width) {
        ImGui::SetCursorScreenPos(ImVec2(inner_x, y));
        if (!card.tracker_text.empty()) DrawTrackerLink(card, inner_x, right, link_problem);
        ImGui::SetCursorScreenPos(ImVec2(inner_x, ImGui::GetCursorScreenPos().y));
        return DrawPublishMark(card, right);
    }
    float text_right = right;
    ItemRect mark;
    if (with_mark) {
        const float x = right - mark_w;
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        mark = DrawPublishMark(card, right);
        text_right = x - Px(8, s);
    }
    ImGui::SetCursorScreenPos(ImVec2(inner_x, y));
    if (card.tracker_text.empty()) {
        if (card.passage_text.empty()) ImGui::Dummy(ImVec2(0.0f, ImGui::GetTextLineHeight()));
        return mark;
    }
    DrawTrackerLink(card, inner_x, text_right, link_problem);
    if (!card.passage_text.empty()) ImGui::SameLine(0.0f, Px(10, s));
    return mark;
}

}  // namespace notes_view
