#include "app/contact_sheet/contact_sheet_card_buttons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/contact_sheet/contact_sheet_quick_grade.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "settings/session_config.h"
#include "model/decision_status.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

constexpr int kLateChipFill = 287, kLateChipText = 285;
constexpr int kChipFill = 22, kChipText = 21;

}  // namespace

// "Grade" at the slot's bottom right corner, inside it: opens the row's
// Quick Color Grade; a row with a grade of its own shows it filled, with a dot.
ContactSheetRect DrawGradeButton(ImDrawList* draw, const ContactSheetCardRects& rects, int32_t index, bool saved,
                                 float zoom) {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const float s = std::max(1.0f, std::round(UiScale()));
    ImFont* font = ImGui::GetFont();
    const float font_size = std::round(11 * z);
    auto text_w = [&](const char* text) { return font->CalcTextSizeA(font_size, 1000.0f, 0.0f, text).x; };
    const float slot_w = rects.slot.x1 - rects.slot.x0, slot_h = rects.slot.y1 - rects.slot.y0;
    const bool wide = text_w("Grade") + 2 * std::round(8 * z) <= slot_w / 2;
    const char* text = wide ? "Grade" : "G";
    float width = text_w(text) + 2 * std::round((wide ? 8 : 4) * z);
    const float dot_gap = std::round(6 * z) + std::round(2 * z);
    if (saved) width += std::round(6 * z) + std::round(4 * z);
    CardFooterSizes sizes{slot_w, slot_h, z};
    sizes.grade_w = width;
    const ContactSheetRect at = LayoutCardFooter(sizes).grade;
    const float height = at.y1 - at.y0;
    const ImVec2 p0(rects.slot.x0 + at.x0, rects.slot.y0 + at.y0);
    const ImVec2 p1(rects.slot.x0 + at.x1, rects.slot.y0 + at.y1);
    ImGui::SetCursorScreenPos(p0);
    const std::string id = "##grade_btn_" + std::to_string(index);
    if (ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(width, 1.0f), std::max(height, 1.0f))))
        QuickGradeRow() = index;
    const bool hovered = ImGui::IsItemHovered();
    const float radius = std::round(6 * z);
    draw->AddRectFilled(p0, p1, ThemeColorU32(saved ? 11 : (hovered ? 91 : 1)), radius);
    if (!saved) draw->AddRect(p0, p1, ThemeColorU32(6), radius, 0, s);
    const float text_x = p0.x + std::round((wide ? 8 : 4) * z);
    const float text_y = p0.y + (height - font_size) / 2;
    draw->AddText(font, font_size, ImVec2(text_x, text_y), ThemeColorU32(saved ? 0 : 8), text);
    if (saved)
        draw->AddCircleFilled(ImVec2(text_x + text_w(text) + dot_gap, p0.y + height / 2), std::round(2 * z),
                              ThemeColorU32(0));
    return {p0.x, p0.y, p1.x, p1.y};
}

// The decision pill at the slot's top left corner; its rectangle.
ContactSheetRect DrawDecisionPillOnCard(ImDrawList* draw, const ContactSheetCardRects& rects, int32_t status,
                                        float zoom) {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const float font_size = std::round(10 * z);
    const std::string name = DecisionStatusLabel(status);
    CardFooterSizes sizes;
    sizes.zoom = z;
    sizes.pill_w = PillWidthForText(name.c_str(), ImGui::GetFont(), font_size, z);
    const ContactSheetRect at = LayoutCardFooter(sizes).pill;
    const ImVec2 p0(rects.slot.x0 + at.x0, rects.slot.y0 + at.y0);
    const ImVec2 p1(rects.slot.x0 + at.x1, rects.slot.y0 + at.y1);
    DrawDecisionPill(draw, p0, p1, status, ImGui::IsMouseHoveringRect(p0, p1), nullptr, font_size, z);
    return {p0.x, p0.y, p1.x, p1.y};
}

// The frame-state chip: the late mark on its own colour, every other mark on
// the caution wash, placed right of the pill or under it.
ContactSheetRect DrawCardStateChip(ImDrawList* draw, const ContactSheetCardRects& rects, const std::string& mark,
                                   float pill_w, float zoom) {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const float font_size = std::round(10 * z);
    ImFont* font = ImGui::GetFont();
    const ImVec2 text = font->CalcTextSizeA(font_size, 10000.0f, 0.0f, mark.c_str());
    CardFooterSizes sizes{rects.slot.x1 - rects.slot.x0, rects.slot.y1 - rects.slot.y0, z};
    sizes.pill_w = pill_w;
    sizes.chip_text_w = text.x;
    const ContactSheetRect at = LayoutCardFooter(sizes).chip;
    const ImVec2 p0(rects.slot.x0 + at.x0, rects.slot.y0 + at.y0);
    const ImVec2 p1(rects.slot.x0 + at.x1, rects.slot.y0 + at.y1);
    const bool late = CardStateCode(mark) == kCardLate;
    draw->AddRectFilled(p0, p1, ThemeColorU32(late ? kLateChipFill : kChipFill), std::round(4 * z));
    const ImVec2 at_text(p0.x + (p1.x - p0.x - text.x) / 2, p0.y + (p1.y - p0.y - text.y) / 2);
    draw->AddText(font, font_size, at_text, ThemeColorU32(late ? kLateChipText : kChipText), mark.c_str());
    return {p0.x, p0.y, p1.x, p1.y};
}

void DrawDecisionBadgeButton(const ContactSheetRect& badge, int32_t index, int32_t status, int32_t playhead) {
    ImGui::SetCursorScreenPos(ImVec2(badge.x0, badge.y0));
    ImGui::PushID("##cs_status_pill");
    if (ImGui::InvisibleButton("##cs_status_pill",
                               ImVec2(std::max(1.0f, badge.x1 - badge.x0), std::max(1.0f, badge.y1 - badge.y0))))
        ImGui::OpenPopup("StatusPopup");
    if (ImGui::BeginPopup("StatusPopup")) {
        struct Choice {
            const char* label;
            int32_t status;
        };
        for (const Choice& choice : {Choice{"Pending", kStatusPending}, Choice{"Approved", kStatusApproved},
                                     Choice{"Not Approved", kStatusNotApproved}}) {
            if (!ImGui::Selectable(choice.label, status == choice.status) || choice.status == status) continue;
            PlaylistManager& playlist = Playlist();
            SetRowDecision(playlist, index, choice.status);  // autosaves a changed row itself
            SaveSessionConfig(playhead);
            RequestMainLoopWake(WakeReason::Other);
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}
