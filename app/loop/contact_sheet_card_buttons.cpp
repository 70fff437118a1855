/*
 * Gives a contact sheet card its two click targets: the grade button, which notes the row for
 * Quick Color Grade, and the decision badge, whose popup sets the row's decision. Both lay an
 * invisible ImGui button over screen rectangles worked out for the card. The grade button also
 * paints itself, while the badge adds only the click and the popup.
 */
#include "app/loop/contact_sheet_card_buttons.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/loop/contact_sheet_quick_grade.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "settings/session_config.h"
#include "ui/theme_colour_lookup.h"

// "Grade" at the picture's bottom right, under it: opens the row's Quick Color Grade.
ContactSheetRect DrawGradeButton(ImDrawList* draw, const ContactSheetCardRects& rects, int32_t index, bool saved,
                                 float zoom) {
    // A zoom of zero or less counts as 1. The button is 46x18 at zoom 1 and 23x9 at 0.5.
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const ImVec2 size(46 * z, 18 * z);
    const ImVec2 p0(rects.slot.x1 - size.x, rects.slot.y1 + 4 * z);
    const ImVec2 p1(p0.x + size.x, p0.y + size.y);
    // A button that would reach below the card's ground is left out, with half a pixel allowed for
    // rounding. The empty rectangle tells the caller there is none.
    if (p1.y > rects.ground.y1 + 0.5f) return {};
    ImGui::SetCursorScreenPos(p0);
    const std::string id = "##grade_btn_" + std::to_string(index);
    if (ImGui::InvisibleButton(id.c_str(), size)) QuickGradeRow() = index;
    const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    // Each set has three neighbouring colours for resting, hovered and held: a saved grade that is
    // hovered takes 292.
    const int base = saved ? 291 : 294;
    draw->AddRectFilled(p0, p1, ThemeColorU32(base + (held ? 2 : (hovered ? 1 : 0))), 3 * z);
    if (hovered) draw->AddRect(p0, p1, ThemeColorU32(297), 3 * z);
    // Below a width of 26, at a zoom of about 0.57, only the letter fits.
    const char* text = size.x < 26 ? "G" : "Grade";
    const float font = std::max(7.0f, 11 * z);
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(font, 1000.0f, 0.0f, text);
    draw->AddText(ImGui::GetFont(), font, ImVec2(p0.x + (size.x - extent.x) / 2, p0.y + (size.y - extent.y) / 2),
                  ThemeColorU32(298), text);
    return {p0.x, p0.y, p1.x, p1.y};
}

void DrawDecisionBadgeButton(const ContactSheetRect& badge, int32_t index, int32_t status, int32_t playhead) {
    ImGui::SetCursorScreenPos(ImVec2(badge.x0, badge.y0));
    ImGui::PushID("##cs_status_pill");
    // ImGui does not accept an invisible button of size zero, hence at least 1 each way.
    if (ImGui::InvisibleButton("##cs_status_pill", ImVec2(std::max(1.0f, badge.x1 - badge.x0),
                                                          std::max(1.0f, badge.y1 - badge.y0))))
        ImGui::OpenPopup("StatusPopup");
    if (ImGui::BeginPopup("StatusPopup")) {
        struct Choice {
            const char* label;
            int32_t status;
        };
        for (const Choice& choice : {Choice{"Pending", kStatusPending}, Choice{"Approved", kStatusApproved},
                                     Choice{"Not Approved", kStatusNotApproved}}) {
            // Picking the decision the row already has saves nothing and wakes nothing.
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
