/*
 * Lays out and draws three decision buttons and, on request, a progress line with a proportional
 * strip, and reports clicks and drawn rectangles in one output value. A first pass picks one label
 * form for the whole bar, then each column handles its own input, background, tooltip and label.
 * Height and the drawing code add up the same scaled pieces separately, so a change to a spacing
 * has to be made in both.
 */
#include "ui/decision_summary_bar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/key_cap.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"

namespace {

SessionUiRect RectOf(ImVec2 min, ImVec2 max) { return DrawnUiRect(min.x, min.y, max.x, max.y); }

// Scales the alpha byte and leaves the colour bits alone: an opaque 255 becomes round(114.75) =
// 115.
uint32_t Faded(uint32_t colour, bool disabled) {
    if (!disabled) return colour;
    const uint32_t alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    return (colour & ~IM_COL32_A_MASK) | (static_cast<uint32_t>(std::lround(alpha * 0.45)) << IM_COL32_A_SHIFT);
}

constexpr float kLabelSize = 12.0f;

// A label drawn as its key in a cap, a gap and the decision's name.
struct KeyedLabel {
    std::string key, name;
    KeyCapMetrics cap;
    float gap = 0.0f;

    // With key "1", the label "1 Pending" becomes a cap and the name "Pending". When the label
    // does not start that way the key is dropped, so the whole label is drawn as text without a
    // cap.
    KeyedLabel(const DecisionSummaryModel& model, size_t column, float s)
        : key(model.column_keys[column]),
          name(model.column_labels[column]),
          cap(KeyCapMetricsFor(ScaledPixels(kLabelSize, s), s)),
          gap(ScaledPixels(6.0f, s)) {
        // The label starts with its key and a blank: the cap takes their place.
        if (!key.empty() && name.compare(0, key.size() + 1, key + " ") == 0) name.erase(0, key.size() + 1);
        else
            key.clear();
    }
    float TextWidth(const std::string& text) const {
        return ImGui::GetFont()->CalcTextSizeA(cap.font_size, FLT_MAX, 0.0f, text.c_str()).x;
    }
    float CapWidth() const { return key.empty() ? 0.0f : KeyCapWidth(key, cap) + gap; }
    float Width() const { return CapWidth() + TextWidth(name); }
};

// How every column labels itself: its key and name when every label fits
// its column whole; else its key beside its decision's icon, and the icon
// alone when even that does not fit. The three read alike; a column without
// its name names itself in a tooltip.
enum class LabelForm { KeyAndName, KeyAndIcon, Icon };

float IconSide(float s) { return std::round(ScaledPixels(kLabelSize, s) * 1.25f); }

// One label that does not fit changes the form of the whole bar, so the buttons never mix forms.
// The room is the column less a scaled 6-pixel margin on both sides.
LabelForm FormThatFits(const DecisionSummaryModel& model, float column_width, float s) {
    const float room = column_width - 2.0f * ScaledPixels(6.0f, s);
    bool names = true, icons = true;
    for (size_t column = 0; column < model.column_labels.size(); ++column) {
        const KeyedLabel label(model, column, s);
        names = names && label.Width() <= room;
        icons = icons && label.CapWidth() + IconSide(s) <= room;
    }
    return names ? LabelForm::KeyAndName : icons ? LabelForm::KeyAndIcon : LabelForm::Icon;
}

// The label centred in its button, its key in a cap that reads as a key on
// the lit and the plain button alike, then the name or the decision's icon.
// Gives the cap's rectangle, not drawn when the label has no key or the
// column shows its icon alone.
SessionUiRect DrawKeyedLabel(ImDrawList* list, const KeyedLabel& label, LabelForm form, int32_t status, ImVec2 min,
                             ImVec2 max, uint32_t ink, float s) {
    const bool icon = form != LabelForm::KeyAndName;
    const float side = IconSide(s);
    const float cap_width = form == LabelForm::Icon ? 0.0f : label.CapWidth();
    const float width = cap_width + (icon ? side : label.TextWidth(label.name));
    // Content wider than the button starts at its left edge instead of spilling out on both sides,
    // so the caller's clip rectangle cuts the end and the key stays in view.
    float x = std::max(std::round((max.x - min.x - width) * 0.5f + min.x), min.x);
    const float text_y = std::round((min.y + max.y - label.cap.font_size) * 0.5f);
    SessionUiRect cap;
    if (cap_width > 0.0f) {
        cap = DrawKeyCap(list, ImVec2(x + label.cap.pad, text_y), label.key, ink, label.cap);
        x += cap_width;
    }
    if (icon) DrawStatusIcon(list, ImVec2(x, std::round((min.y + max.y - side) * 0.5f)), side, ink, status);
    else
        list->AddText(ImGui::GetFont(), label.cap.font_size, ImVec2(x, text_y), ink, label.name.c_str());
    return cap;
}

// A column showing its icon names itself in its tooltip, the key in a cap
// beside the name as the menus stand a shortcut beside a command.
SessionUiRect IconColumnTooltip(const DecisionSummaryModel& model, size_t column, float s) {
    const KeyedLabel label(model, column, s);
    ImGui::BeginTooltip();
    const SessionUiRect cap = TooltipLineWithKeyCap(label.name, label.key, "", s);
    if (!model.column_tooltips[column].empty()) ImGui::TextUnformatted(model.column_tooltips[column].c_str());
    ImGui::EndTooltip();
    return cap;
}

void DrawColumn(const DecisionSummaryModel& model, size_t column, ImVec2 min, ImVec2 max, float s, LabelForm form,
                DecisionSummaryOutput& out) {
    static const char* const kIds[] = {"##status_btn_not_approved", "##status_btn_pending", "##status_btn_approved"};
    const int32_t status = kDecisionSummaryColumnStatus[column];
    const DecisionCaption caption = DecisionCaptionOf(status);

    ImGui::SetCursorScreenPos(min);
    if (!model.enabled) ImGui::BeginDisabled();
    // ImGui asserts on a button of zero width, hence the minimum of 1 pixel.
    const bool pressed = ImGui::InvisibleButton(kIds[column], ImVec2(std::max(max.x - min.x, 1.0f), max.y - min.y));
    if (!model.enabled) ImGui::EndDisabled();
    // A disabled item normally reports no hover; the flag lets its tooltip still appear while the
    // press stays blocked.
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    if (pressed && model.enabled) out.clicked_status = status;

    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float rounding = ScaledPixels(6.0f, s);
    // A disabled bar lights no column, even when the model carries an active status.
    const bool selected = model.enabled && status == model.active_status;
    if (selected) {
        draw_list->AddRectFilled(min, max, ThemeColorU32(caption.fill_slot), rounding);
    } else {
        const ImGuiCol control = hovered && model.enabled ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
        draw_list->AddRectFilled(min, max, ImGui::GetColorU32(control), rounding);
        draw_list->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), rounding, 0,
                           std::max(ScaledPixels(1.0f, s), 1.0f));
    }

    const std::string& tooltip = model.column_tooltips[column];
    // The icon form gets a tooltip even when the model's tooltip text is empty, since the name is
    // not on the button.
    if (hovered && form != LabelForm::KeyAndName) out.tooltip_key_cap = IconColumnTooltip(model, column, s);
    else if (hovered && !tooltip.empty())
        ImGui::SetTooltip("%s", tooltip.c_str());
    // The ink follows the surface under it: chosen against the decision's fill when selected, else
    // the plain text colour. Fading comes last so that it applies to both.
    const uint32_t ink =
        Faded(selected ? ReadableInkOn(ThemeColorU32(caption.fill_slot), ThemeColorU32(caption.ink_slot))
                       : ImGui::GetColorU32(ImGuiCol_Text),
              !model.enabled);
    // Keeps a label that is too wide inside its own button; passing true also intersects with the
    // current clip, so a scrolled panel still cuts it.
    draw_list->PushClipRect(min, max, true);
    out.key_caps[column] = DrawKeyedLabel(draw_list, KeyedLabel(model, column, s), form, status, min, max, ink, s);
    draw_list->PopClipRect();

    // Pointers to members in column order, so column 0 stores its rectangle in not_approved and
    // column 2 in approved. Reordering the columns means changing this table, kIds and
    // kDecisionSummaryColumnStatus together.
    SessionUiRect DecisionSummaryOutput::*const kRects[] = {
        &DecisionSummaryOutput::not_approved, &DecisionSummaryOutput::pending, &DecisionSummaryOutput::approved};
    out.*kRects[column] = RectOf(min, max);
}

void DrawStrip(const DecisionSummaryModel& model, ImVec2 min, float width, float s, DecisionSummaryOutput& out) {
    const float height = ScaledPixels(8.0f, s);
    const float rounding = ScaledPixels(4.0f, s);
    out.strip = RectOf(min, ImVec2(min.x + width, min.y + height));
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    // The gap passed here must equal the one added after a drawn segment below, or the segments
    // drift from the width they were split for.
    const DecisionBarWidths widths = SplitDecisionBarWidths(model.counts, width, ScaledPixels(2.0f, s));
    if (widths[0] + widths[1] + widths[2] <= 0.0f) {
        draw_list->AddRectFilled(min, ImVec2(min.x + width, min.y + height), ImGui::GetColorU32(ImGuiCol_FrameBg),
                                 rounding);
        return;
    }
    // Entry i pairs with widths[i]; this order differs from that of the columns, which run 2, 0,
    // 1.
    const int32_t statuses[] = {0, 1, 2};  // pending, approved, not approved
    float x = min.x;
    for (int i = 0; i < 3; ++i) {
        // A skipped segment takes no gap either: at scale 1, widths of 50, 0 and 30 put the last
        // one 52 pixels from the left.
        if (!(widths[i] > 0.0f)) continue;
        draw_list->AddRectFilled(ImVec2(x, min.y), ImVec2(x + widths[i], min.y + height),
                                 ThemeColorU32(DecisionCaptionOf(statuses[i]).fill_slot), rounding);
        x += widths[i] + ScaledPixels(2.0f, s);
    }
}

}  // namespace

// At scale 1 this is 28 + 12 = 40, or 72 with the detail row. The pieces are scaled one by one, as
// in the drawing code, so that fractional scales give the same total.
float DecisionSummaryBar::Height(const DecisionSummaryModel& model) {
    const float s = ScaleOrOne(model.scale);
    float height = ScaledPixels(28.0f, s) + 2.0f * ScaledPixels(6.0f, s);
    if (model.detail_row)
        height += ScaledPixels(12.0f, s) + ScaledPixels(6.0f, s) + ScaledPixels(8.0f, s) + ScaledPixels(6.0f, s);
    return height;
}

DecisionSummaryOutput DrawDecisionSummaryBar(const DecisionSummaryModel& model, float available_width) {
    const float s = ScaleOrOne(model.scale);
    const float e = ScaledPixels(6.0f, s);
    const float h = ScaledPixels(28.0f, s);
    DecisionSummaryOutput out;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float top = origin.y + e;
    // For a width of 300 at scale 1 this is (300 - 12) / 3 = 96, with columns at 0, 102 and 204.
    // The minimum of 1 keeps a very narrow bar from getting negative widths.
    const float column_width = std::max(std::floor((available_width - 2.0f * e) / 3.0f), 1.0f);
    const LabelForm form = FormThatFits(model, column_width, s);
    for (size_t column = 0; column < 3; ++column) {
        const float left = origin.x + static_cast<float>(column) * (column_width + e);
        // The last column absorbs the pixels lost to rounding down: at width 301 and scale 1 it is
        // 97 wide, the others 96.
        const float right = column == 2 ? origin.x + available_width : left + column_width;
        DrawColumn(model, column, ImVec2(left, top), ImVec2(right, top + h), s, form, out);
    }
    if (model.detail_row) {
        const float f = ScaledPixels(12.0f, s);
        const ImVec2 text_at(origin.x, top + h + e);
        const std::string progress = DecisionProgressText(model.counts);
        const float text_width =
            std::min(ImGui::GetFont()->CalcTextSizeA(f, FLT_MAX, 0.0f, progress.c_str()).x, available_width);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(text_at, ImVec2(text_at.x + available_width, text_at.y + f), true);
        draw->AddText(ImGui::GetFont(), f, text_at, ThemeColorU32(kThemeDimText), progress.c_str());
        draw->PopClipRect();
        out.detail_text = RectOf(text_at, ImVec2(text_at.x + text_width, text_at.y + f));
        // At scale 1 the strip starts 58 pixels down and is 8 high; with 6 below it that makes the
        // 72 of Height.
        const float strip_top = top + h + e + f + e;
        DrawStrip(model, ImVec2(origin.x, strip_top), available_width, s, out);
    }
    const float height = DecisionSummaryBar::Height(model);
    out.bar = RectOf(origin, ImVec2(origin.x + available_width, origin.y + height));
    // The buttons have moved the cursor, so it goes back to the origin and one Dummy claims the
    // full area; the layout then continues below the bar with or without the detail row.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(available_width, height));
    return out;
}
