/*
 * Sizes the footer items with the current font, has them laid out relative to the card's slot, and
 * draws each where the layout put it. OnSlot turns the layout's places into screen rectangles, and
 * an item without width comes back empty and is not drawn. Measuring and drawing repeat the same
 * rounded margins and font sizes, so a change to one needs the same change in the other. The pill
 * is drawn first and its rectangle then goes to DrawDecisionBadgeButton, which takes the clicks.
 */
#include "app/contact_sheet/contact_sheet_card_buttons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/contact_sheet/contact_sheet_quick_grade.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "settings/session_config.h"
#include "model/decision_status.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/text_width_fit.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

// Theme colour slots handed to ThemeColorU32, a fill and a text colour for each kind of chip.
constexpr int kLateChipFill = 287, kLateChipText = 285;
constexpr int kChipFill = 22, kChipText = 21;

// A zoom of zero or below counts as 1, so no font size or margin collapses to nothing.
float FooterZoom(float zoom) { return zoom > 0.0f ? zoom : 1.0f; }
// Rounded to whole pixels: at zoom 1.25 the size is 13.75, which becomes 14.
float GradeFontSize(float z) { return std::round(11 * z); }
float PillFontSize(float z) { return std::round(10 * z); }
float TextWidth(float size, const std::string& text) { return TextWidthWith(ImGui::GetFont(), size, text); }

// "Grade" or "G" with its margins, and the saved grade's dot after the text.
float GradeWidth(const char* text, bool short_form, bool saved, float z) {
    // A gap of 6 and a dot 4 across, scaled and rounded separately as in the draw. At zoom 1 a
    // saved "Grade" takes its text plus 16 for margins and 10 for the dot.
    const float dot = saved ? std::round(6 * z) + std::round(4 * z) : 0.0f;
    return TextWidth(GradeFontSize(z), text) + 2 * std::round((short_form ? 4 : 8) * z) + dot;
}

// The pill with its icon alone: the icon between two narrow margins.
float ShortPillWidth(float z) { return std::round(0.8f * PillFontSize(z)) + 2 * std::round(5 * z); }

ImVec2 SlotItemMin(const ContactSheetRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 SlotItemMax(const ContactSheetRect& r) { return ImVec2(r.x1, r.y1); }
// Looks at the width alone; a rectangle with no height still counts as an item.
bool NoItem(const ContactSheetRect& r) { return r.x1 <= r.x0; }

}  // namespace

CardFooterLayout LayOutCardFooter(const ContactSheetCardRects& rects, const CardFooterItems& items, float zoom) {
    const float z = FooterZoom(zoom);
    // Only the slot's size goes in, not its position, so the layout's places count from the slot's
    // top left corner.
    CardFooterSizes sizes{rects.slot.x1 - rects.slot.x0, rects.slot.y1 - rects.slot.y0, z};
    // Both widths are given, so the layout can fall back to the icon alone when the word does not
    // fit.
    if (items.pill) {
        sizes.pill_w =
            PillWidthForText(DecisionStatusLabel(items.status).c_str(), ImGui::GetFont(), PillFontSize(z), z);
        sizes.pill_short_w = ShortPillWidth(z);
    }
    // The bare text width; DrawCardStateChip keeps a margin of 6 times the zoom on either side of
    // it.
    if (!items.mark.empty()) sizes.chip_text_w = TextWidth(PillFontSize(z), items.mark);
    if (items.grade) {
        sizes.grade_w = GradeWidth("Grade", false, items.saved, z);
        sizes.grade_short_w = GradeWidth("G", true, items.saved, z);
    }
    return LayoutCardFooter(sizes);
}

// With a slot starting at 100, 200, an item at 10, 4 to 50, 20 lands at 110, 204 to 150, 220. An
// empty item is not shifted, so callers can still tell it by its width.
ContactSheetRect OnSlot(const ContactSheetCardRects& rects, const ContactSheetRect& at) {
    if (NoItem(at)) return {};
    return {rects.slot.x0 + at.x0, rects.slot.y0 + at.y0, rects.slot.x0 + at.x1, rects.slot.y0 + at.y1};
}

// "Grade" (or "G") where the layout put it: opens the row's Quick Color
// Grade; a row with a grade of its own shows it filled, with a dot.
ContactSheetRect DrawGradeButton(ImDrawList* draw, const ContactSheetCardRects& rects, const CardFooterLayout& layout,
                                 int32_t index, bool saved, float zoom) {
    const ContactSheetRect at = OnSlot(rects, layout.grade);
    if (NoItem(at)) return {};
    const float z = FooterZoom(zoom);
    // The outline's thickness follows the interface scale, not the card zoom, and is at least one
    // pixel.
    const float s = std::max(1.0f, std::round(UiScale()));
    const float font_size = GradeFontSize(z);
    const char* text = layout.grade_short ? "G" : "Grade";
    const float width = at.x1 - at.x0, height = at.y1 - at.y0;
    ImGui::SetCursorScreenPos(SlotItemMin(at));
    // The row index keeps the buttons of different cards from sharing one ImGui id.
    const std::string id = "##grade_btn_" + std::to_string(index);
    // ImGui does not accept an invisible button of zero size, hence the minimum of 1. A click only
    // stores the row's index through the reference that QuickGradeRow returns.
    if (ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(width, 1.0f), std::max(height, 1.0f))))
        QuickGradeRow() = index;
    // Must be read before another item is submitted, as it answers for the last one.
    const bool hovered = ImGui::IsItemHovered();
    const float radius = std::min(std::round(6 * z), height / 2);
    // A saved grade wins over hovering, so the hover fill shows only on rows without one.
    draw->AddRectFilled(SlotItemMin(at), SlotItemMax(at), ThemeColorU32(saved ? 11 : (hovered ? 91 : 1)), radius);
    if (!saved) draw->AddRect(SlotItemMin(at), SlotItemMax(at), ThemeColorU32(6), radius, 0, s);
    const float text_x = at.x0 + std::round((layout.grade_short ? 4 : 8) * z);
    const float text_y = at.y0 + std::round((height - font_size) / 2);
    draw->AddText(ImGui::GetFont(), font_size, ImVec2(text_x, text_y), ThemeColorU32(saved ? 0 : 8), text);
    if (saved) {
        // The dot's centre: at zoom 1 it lies 8 past the text with a radius of 2, so it covers 6
        // to 10, exactly the space GradeWidth reserved.
        const float dot_x = text_x + TextWidth(font_size, text) + std::round(6 * z) + std::round(2 * z);
        draw->AddCircleFilled(ImVec2(dot_x, at.y0 + height / 2), std::round(2 * z), ThemeColorU32(0));
    }
    return at;
}

// The decision pill at the slot's top left corner, its icon alone when the
// card has no room for the word; its rectangle.
ContactSheetRect DrawDecisionPillOnCard(ImDrawList* draw, const ContactSheetCardRects& rects,
                                        const CardFooterLayout& layout, int32_t status, float zoom) {
    const ContactSheetRect at = OnSlot(rects, layout.pill);
    if (NoItem(at)) return {};
    const float z = FooterZoom(zoom);
    const float font_size = PillFontSize(z);
    // The long form is left to DrawDecisionPill. Hovering is tested on the plain rectangle because
    // no item has been submitted for the pill here.
    if (!layout.pill_short) {
        DrawDecisionPill(draw, SlotItemMin(at), SlotItemMax(at), status,
                         ImGui::IsMouseHoveringRect(SlotItemMin(at), SlotItemMax(at)), nullptr, font_size, z);
        return at;
    }
    // A status outside 0 to 2 takes the caption of status 0, so -1 and 3 both get its colours.
    const DecisionCaption caption = DecisionCaptionOf(status < 0 || status > 2 ? 0 : status);
    const uint32_t fill = ThemeColorU32(caption.fill_slot);
    const uint32_t ink = ReadableInkOn(fill, ThemeColorU32(caption.ink_slot));
    const float height = at.y1 - at.y0;
    draw->AddRectFilled(SlotItemMin(at), SlotItemMax(at), fill, height / 2);
    if (ImGui::IsMouseHoveringRect(SlotItemMin(at), SlotItemMax(at)))
        draw->AddRect(SlotItemMin(at), SlotItemMax(at), ink, height / 2, 0, std::max(std::round(z), 1.0f));
    // At zoom 1 the font size is 10 and the icon 8, which leaves the margin of 5 on each side that
    // ShortPillWidth counted.
    const float icon = std::round(0.8f * font_size);
    DrawStatusIcon(draw,
                   ImVec2(std::round(at.x0 + (at.x1 - at.x0 - icon) / 2), std::round(at.y0 + (height - icon) / 2)),
                   icon, ink, status);
    return at;
}

// The frame-state chip: the late mark on its own colour, every other mark on
// the caution wash; a mark longer than the chip keeps its first whole words.
ContactSheetRect DrawCardStateChip(ImDrawList* draw, const ContactSheetCardRects& rects, const CardFooterLayout& layout,
                                   const std::string& mark, float zoom) {
    const ContactSheetRect at = OnSlot(rects, layout.chip);
    if (NoItem(at)) return {};
    const float z = FooterZoom(zoom);
    const float font_size = PillFontSize(z);
    ImFont* font = ImGui::GetFont();
    // A chip 60 wide at zoom 1 leaves 48 for the text.
    const float room = at.x1 - at.x0 - 2 * std::round(6 * z);
    const std::string shown =
        FitPartsWith(mark, " ", room, [&](std::string_view t) { return TextWidthWith(font, font_size, t); }).shown;
    const ImVec2 text = font->CalcTextSizeA(font_size, 10000.0f, 0.0f, shown.c_str());
    // Decided from the whole mark, not from the words that fitted, so shortening the text cannot
    // change the chip's colours.
    const bool late = CardStateCode(mark) == kCardLate;
    draw->AddRectFilled(SlotItemMin(at), SlotItemMax(at), ThemeColorU32(late ? kLateChipFill : kChipFill),
                        std::round(4 * z));
    // Centred by the size of the text actually shown, then rounded so that it starts on a whole
    // pixel.
    const ImVec2 at_text(std::round(at.x0 + (at.x1 - at.x0 - text.x) / 2),
                         std::round(at.y0 + (at.y1 - at.y0 - text.y) / 2));
    draw->AddText(font, font_size, at_text, ThemeColorU32(late ? kLateChipText : kChipText), shown.c_str());
    return at;
}

void DrawDecisionBadgeButton(const ContactSheetRect& badge, int32_t index, int32_t status, int32_t playhead) {
    ImGui::SetCursorScreenPos(ImVec2(badge.x0, badge.y0));
    // ImGui derives the popup's id from the id stack, so OpenPopup and BeginPopup both have to run
    // inside this scope to mean the same popup.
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
            // Selectable stands first so that all three rows are submitted; a row not clicked, or
            // the decision already set, changes and saves nothing.
            if (!ImGui::Selectable(choice.label, status == choice.status) || choice.status == status) continue;
            PlaylistManager& playlist = Playlist();
            SetRowDecision(playlist, index, choice.status);  // autosaves a changed row itself
            SaveSessionConfig(playhead);
            RequestMainLoopWake(WakeReason::Other);
        }
        ImGui::EndPopup();
    }
    // Runs whether or not the popup is open, to balance the PushID above.
    ImGui::PopID();
}
