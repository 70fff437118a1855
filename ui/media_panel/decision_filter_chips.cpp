/*
 * Draws the row of decision filter chips with its count text, and two kinds of pill: one for a
 * decision, one for a tag. The width functions let a caller work out positions first;
 * DrawDecisionFilterChips then places the chips at the offsets and lines it is given and returns
 * their rectangles and the click. Measuring and drawing share the same font size helpers, so both
 * agree on the room a text takes. The chosen filter is passed in and not stored.
 */
#include "ui/media_panel/decision_filter_chips.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ui/media_panel/status_badges.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"

namespace {

// These arrays share one index, the filter number, so their orders have to change together.
// Decision numbers run differently: filter 3, Approved, is decision 1, while filter 2, Not
// Approved, is decision 2.
constexpr std::array<const char*, 4> kFilterLabels{"All", "Pending", "Not Approved", "Approved"};
constexpr std::array<const char*, 4> kFilterWords{"all", "pending", "not_approved", "approved"};
// The decision each chip keeps, in filter order (-1: every row).
constexpr std::array<int32_t, 4> kFilterDecision{-1, 0, 2, 1};

float ChipFontSize(float s) { return ScaledPixelsOrOne(12.0f, s); }

// Measured up to any "##" the label carries.
float LabelWidth(const char* label, float size) {
    // Without a "##" this is null, and ImGui then measures to the end of the string.
    const char* end = std::strstr(label, "##");
    return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, label, end).x;
}

SessionUiRect ChipRect(ImVec2 min, ImVec2 max) { return SessionUiRect{min.x, min.y, max.x, max.y, true}; }

}  // namespace

const char* DecisionFilterWord(int32_t filter) {
    return filter >= 0 && filter < 4 ? kFilterWords[static_cast<size_t>(filter)] : "all";
}

bool ShowDecisionFilterChips(const DecisionCountsRecord& counts, int32_t filter) {
    // The chips stay while a filter is on, or a list with a single kind of decision would leave no
    // chip to clear the filter with.
    if (filter != 0) return true;
    // Each comparison adds 0 or 1. Counts of 5 pending, 0 approved and 2 not approved give 2 and
    // show the chips; 7 pending alone gives 1 and hides them.
    const int with_rows = (counts.pending > 0) + (counts.approved > 0) + (counts.not_approved > 0);
    return with_rows >= 2;
}

std::array<float, 4> DecisionFilterChipWidths(float scale) {
    std::array<float, 4> widths{};
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] =
            std::round(2.0f * ScaledPixelsOrOne(10.0f, scale) + LabelWidth(kFilterLabels[i], ChipFontSize(scale)));
    return widths;
}

float DecisionFilterChipGive(float scale) {
    // How far a chip can be narrowed: the padding on each side may drop from the 10 px step to the
    // 4 px step. The label is centred in the width it gets, so both sides shrink alike.
    return 2.0f * (ScaledPixelsOrOne(10.0f, scale) - ScaledPixelsOrOne(4.0f, scale));
}

std::string ShownCountText(int32_t shown, int32_t total) {
    return std::to_string(shown) + " of " + std::to_string(total) + " shown";
}

float ShownCountWidth(int32_t shown, int32_t total, float scale) {
    return LabelWidth(ShownCountText(shown, total).c_str(), ChipFontSize(scale));
}

MediaPanelChipsResult DrawDecisionFilterChips(const MediaPanelChipsFacts& facts) {
    MediaPanelChipsResult result;
    // With fewer than four offsets nothing is drawn and no item is submitted. `chip_line` is read
    // with the same indices, so it has to hold as many entries.
    if (facts.chip_x.size() < 4) return result;
    const float s = facts.scale > 0.0f ? facts.scale : 1.0f;
    const float height = ImGui::GetFrameHeight();
    const float line_step = height + ScaledPixelsOrOne(8.0f, s);
    const float font_size = ChipFontSize(s);
    std::array<float, 4> widths = DecisionFilterChipWidths(s);
    // Widths from the caller count only when there are enough for all the chips; otherwise each
    // chip keeps its natural width.
    if (facts.chip_width.size() >= widths.size()) std::copy_n(facts.chip_width.begin(), widths.size(), widths.begin());
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    int32_t lines = 0;
    for (size_t i = 0; i < 4; ++i) {
        const ImVec2 min(facts.origin_x + facts.chip_x[i],
                         facts.origin_y + static_cast<float>(facts.chip_line[i]) * line_step);
        const ImVec2 max(min.x + widths[i], min.y + height);
        lines = std::max(lines, facts.chip_line[i] + 1);
        ImGui::SetCursorScreenPos(min);
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::InvisibleButton("##decision_filter_chip", ImVec2(widths[i], height)))
            result.clicked = static_cast<int32_t>(i);
        const bool hovered = ImGui::IsItemHovered();
        ImGui::PopID();
        const bool chosen = facts.status_filter == static_cast<int32_t>(i);
        const int32_t decision = kFilterDecision[i];
        // The All chip has no decision. It passes 0 just to have a number to look up, and neither
        // its fill nor its ink uses the caption.
        const DecisionCaption caption = DecisionCaptionOf(decision < 0 ? 0 : decision);
        const uint32_t fill = chosen ? (decision < 0 ? ThemeColorU32(kThemeAccent) : ThemeColorU32(caption.fill_slot))
                                     : ThemeColorU32(hovered ? kThemeFieldHovered : kThemeFieldBackground);
        // A chosen decision chip wears the decision's fill with an ink that reads on it.
        const uint32_t ink = !chosen        ? ThemeColorU32(kThemeText)
                             : decision < 0 ? ThemeColorU32(kThemeTextOnAccent)
                                            : ReadableInkOn(fill, ThemeColorU32(caption.ink_slot));
        draw->AddRectFilled(min, max, fill, height / 2.0f);
        if (!chosen)
            draw->AddRect(min, max, ThemeColorU32(kThemeBorder), height / 2.0f, 0,
                          std::max(ScaledPixelsOrOne(1.0f, s), 1.0f));
        const float label_x = std::round(min.x + (widths[i] - LabelWidth(kFilterLabels[i], font_size)) / 2.0f);
        draw->AddText(ImGui::GetFont(), font_size, ImVec2(label_x, std::round(min.y + (height - font_size) / 2.0f)),
                      ink, kFilterLabels[i]);
        result.chips[i] = ChipRect(min, max);
    }
    // The count text appears only while a filter is on. It may stand on a line of its own below
    // the chips, and that line then adds to the room reserved.
    if (facts.status_filter != 0) {
        const std::string text = ShownCountText(facts.shown, facts.total);
        const ImVec2 at(facts.origin_x + facts.count_x,
                        std::round(facts.origin_y + static_cast<float>(facts.count_line) * line_step +
                                   (height - font_size) / 2.0f));
        draw->AddText(ImGui::GetFont(), font_size, at, ThemeColorU32(kThemeDimText), text.c_str());
        result.count = ChipRect(at, ImVec2(at.x + ShownCountWidth(facts.shown, facts.total, s), at.y + font_size));
        lines = std::max(lines, facts.count_line + 1);
    }
    // The chips stand in the space the search row left for them; below the
    // field they take whole lines, which the panel then continues under.
    const bool below_field = facts.origin_y >= cursor.y - 0.5f;
    // Placing the chips moved the cursor, so it goes back to where it was. Chips that start above
    // it, by more than the half pixel allowed for rounding, take no room in the layout.
    ImGui::SetCursorScreenPos(cursor);
    // Two lines reserve two chip heights and the one gap between them; the gap after the last line
    // is taken off. Dummy is needed because moving the cursor alone reserves nothing.
    if (below_field) ImGui::Dummy(ImVec2(1.0f, static_cast<float>(lines) * line_step - ScaledPixelsOrOne(8.0f, s)));
    return result;
}

// Places icon, label and chevron from left to right without measuring the whole, so the caller's
// box has to be wide enough. At scale 1 with font size 15 and min.x 100, the icon is 12 wide at
// 110 and the text starts at 126; a label 50 wide puts the chevron at 126 + 50 + 6 + 4 = 186.
void DrawDecisionPill(ImDrawList* draw_list, ImVec2 min, ImVec2 max, int32_t decision, bool outline, ImFont* font,
                      float font_size, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    // An unknown decision is shown as Pending, which also keeps the label index in range.
    if (decision < 0 || decision > 2) decision = 0;
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    const DecisionCaption caption = DecisionCaptionOf(decision);
    const uint32_t fill = ThemeColorU32(caption.fill_slot);
    const uint32_t ink = ReadableInkOn(fill, ThemeColorU32(caption.ink_slot));
    const float rounding = (max.y - min.y) / 2.0f;
    draw_list->AddRectFilled(min, max, fill, rounding);
    if (outline) draw_list->AddRect(min, max, ink, rounding, 0, std::max(std::round(s), 1.0f));
    static constexpr std::array<const char*, 3> kLabels{"Pending", "Approved", "Not Approved"};
    const char* label = kLabels[static_cast<size_t>(decision)];
    const ImVec2 text = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, label);
    const float icon = std::round(0.8f * font_size);
    const float icon_x = std::round(std::round(10.0f * s) + min.x);
    DrawStatusIcon(draw_list, ImVec2(icon_x, std::round(min.y + (max.y - min.y - icon) / 2.0f)), icon, ink, decision);
    const float text_x = icon_x + icon + std::round(4.0f * s);
    draw_list->AddText(face, font_size, ImVec2(text_x, std::round(min.y + (max.y - min.y - text.y) / 2.0f)), ink,
                       label);
    const float chevron_x = std::round(text_x + text.x + std::round(6.0f * s) + std::round(3.5f * s));
    DrawChevronDown(draw_list, ImVec2(chevron_x, std::round((min.y + max.y) / 2.0f)), s, ink);
}

namespace {

// TagPillSize and DrawTagPill both take their numbers from here, so the room a caller reserves
// follows what is drawn.
struct TagPillMetrics {
    float font_size = 0.0f;
    ImVec2 text;
    float icon = 0.0f;       // the icon's size; 0 without one
    float icon_room = 0.0f;  // the icon and its gap before the text
    ImVec2 size;
};

TagPillMetrics MeasureTagPill(const std::string& text, float scale, int32_t icon) {
    const float s = scale > 0.0f ? scale : 1.0f;
    TagPillMetrics m;
    m.font_size = 0.82f * ImGui::GetFontSize();
    m.text = ImGui::GetFont()->CalcTextSizeA(m.font_size, FLT_MAX, 0.0f, text.c_str());
    // A negative icon number means no icon, and both icon fields stay 0. At scale 1 with an ImGui
    // font size of 20 the text size is 16.4, the icon 13 and its room 17, so a text 40 wide makes
    // a pill of 17 + 40 + 16 = 73, or 56 without the icon.
    if (icon >= 0) m.icon = std::round(0.8f * m.font_size);
    if (m.icon > 0.0f) m.icon_room = std::round(4.0f * s) + m.icon;
    m.size = ImVec2(m.icon_room + m.text.x + std::round(16.0f * s), m.text.y + std::round(4.0f * s));
    return m;
}

}  // namespace

ImVec2 TagPillSize(const std::string& text, float scale, int32_t icon) {
    return MeasureTagPill(text, scale, icon).size;
}

std::pair<ImVec2, ImVec2> DrawTagPill(ImDrawList* draw_list, ImVec2 top_left, const std::string& text, uint32_t fill,
                                      uint32_t ink, float scale, int32_t icon) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const TagPillMetrics m = MeasureTagPill(text, scale, icon);
    // Only the far corner is rounded; `top_left` is used as given.
    const ImVec2 max(std::round(top_left.x + m.size.x), std::round(top_left.y + m.size.y));
    const float height = max.y - top_left.y;
    draw_list->AddRectFilled(top_left, max, fill, height / 2.0f);
    // The classic theme's faces sit a little high; the skinned ones centre.
    const float text_y = ActiveThemeId() == 0 ? std::round(top_left.y + std::round(2.0f * s))
                                              : std::round(top_left.y + (height - m.text.y) / 2.0f);
    // At scale 1 this is half of the 16 px that MeasureTagPill adds to the width, which leaves 8
    // on the right.
    const float left = top_left.x + std::round(8.0f * s);
    if (m.icon > 0.0f)
        DrawStatusIcon(draw_list, ImVec2(std::round(left), std::round(top_left.y + (height - m.icon) / 2.0f)), m.icon,
                       ink, icon);
    draw_list->AddText(ImGui::GetFont(), m.font_size, ImVec2(left + m.icon_room, text_y), ink, text.c_str());
    // The corners as painted. Because of the rounding they can differ by a fraction of a pixel
    // from `top_left` plus TagPillSize.
    return {top_left, max};
}
