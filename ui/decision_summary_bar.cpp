#include "ui/decision_summary_bar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/media_panel/text_fit.h"

#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"

namespace {

SessionUiRect RectOf(ImVec2 min, ImVec2 max) { return DrawnUiRect(min.x, min.y, max.x, max.y); }

uint32_t Faded(uint32_t colour, bool disabled) {
    if (!disabled) return colour;
    const uint32_t alpha = (colour >> IM_COL32_A_SHIFT) & 0xFF;
    return (colour & ~IM_COL32_A_MASK) | (static_cast<uint32_t>(std::lround(alpha * 0.45)) << IM_COL32_A_SHIFT);
}

constexpr float kLabelSize = 12.0f;

// Whether every label fits its column whole; otherwise every column shows its
// decision's icon and names itself in a tooltip, so the three read alike.
bool LabelsFit(const DecisionSummaryModel& model, float column_width, float s) {
    const float room = column_width - 2.0f * ScaledPixels(6.0f, s);
    for (const std::string& label : model.column_labels) {
        bool cut = false;
        FitTextToWidth(label, nullptr, ScaledPixels(kLabelSize, s), room, &cut);
        if (cut) return false;
    }
    return true;
}

void DrawColumn(const DecisionSummaryModel& model, size_t column, ImVec2 min, ImVec2 max, float s, bool icon_only,
                DecisionSummaryOutput& out) {
    static const char* const kIds[] = {"##status_btn_not_approved", "##status_btn_pending", "##status_btn_approved"};
    const int32_t status = kDecisionSummaryColumnStatus[column];
    const DecisionCaption caption = DecisionCaptionOf(status);

    ImGui::SetCursorScreenPos(min);
    if (!model.enabled) ImGui::BeginDisabled();
    const bool pressed = ImGui::InvisibleButton(kIds[column], ImVec2(std::max(max.x - min.x, 1.0f), max.y - min.y));
    if (!model.enabled) ImGui::EndDisabled();
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    if (pressed && model.enabled) out.clicked_status = status;

    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const float rounding = ScaledPixels(6.0f, s);
    const bool selected = model.enabled && status == model.active_status;
    if (selected) {
        draw_list->AddRectFilled(min, max, ThemeColorU32(caption.fill_slot), rounding);
    } else {
        const ImGuiCol control = hovered && model.enabled ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg;
        draw_list->AddRectFilled(min, max, ImGui::GetColorU32(control), rounding);
        draw_list->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), rounding, 0,
                           std::max(ScaledPixels(1.0f, s), 1.0f));
    }

    const float font_size = ScaledPixels(kLabelSize, s);
    const float e = ScaledPixels(6.0f, s);
    // A label that does not fit gives way to the decision's icon; the tooltip names it whole.
    bool cut = icon_only;
    const std::string label =
        icon_only ? std::string()
                  : FitTextToWidth(model.column_labels[column], nullptr, font_size, max.x - min.x - 2.0f * e, &cut);
    const std::string& tooltip = model.column_tooltips[column];
    if (hovered && (cut || !tooltip.empty())) {
        const std::string text = cut ? model.column_labels[column] + (tooltip.empty() ? "" : "\n" + tooltip) : tooltip;
        ImGui::SetTooltip("%s", text.c_str());
    }
    const uint32_t ink =
        Faded(selected ? ReadableInkOn(ThemeColorU32(caption.fill_slot), ThemeColorU32(caption.ink_slot))
                       : ImGui::GetColorU32(ImGuiCol_Text),
              !model.enabled);
    draw_list->PushClipRect(min, max, true);
    if (icon_only) {
        const float side = std::round(font_size * 1.25f);
        DrawStatusIcon(draw_list,
                       ImVec2(std::round((min.x + max.x - side) * 0.5f), std::round((min.y + max.y - side) * 0.5f)),
                       side, ink, status);
    } else {
        const float label_width = ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, label.c_str()).x;
        const float start = std::max(std::round((max.x - min.x - label_width) * 0.5f + min.x), min.x + e);
        draw_list->AddText(ImGui::GetFont(), font_size, ImVec2(start, std::round((min.y + max.y - font_size) * 0.5f)),
                           ink, label.c_str());
    }
    draw_list->PopClipRect();

    SessionUiRect DecisionSummaryOutput::*const kRects[] = {
        &DecisionSummaryOutput::not_approved, &DecisionSummaryOutput::pending, &DecisionSummaryOutput::approved};
    out.*kRects[column] = RectOf(min, max);
}

void DrawStrip(const DecisionSummaryModel& model, ImVec2 min, float width, float s, DecisionSummaryOutput& out) {
    const float height = ScaledPixels(8.0f, s);
    const float rounding = ScaledPixels(4.0f, s);
    out.strip = RectOf(min, ImVec2(min.x + width, min.y + height));
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const DecisionBarWidths widths = SplitDecisionBarWidths(model.counts, width, ScaledPixels(2.0f, s));
    if (widths[0] + widths[1] + widths[2] <= 0.0f) {
        draw_list->AddRectFilled(min, ImVec2(min.x + width, min.y + height), ImGui::GetColorU32(ImGuiCol_FrameBg),
                                 rounding);
        return;
    }
    const int32_t statuses[] = {0, 1, 2};  // pending, approved, not approved
    float x = min.x;
    for (int i = 0; i < 3; ++i) {
        if (!(widths[i] > 0.0f)) continue;
        draw_list->AddRectFilled(ImVec2(x, min.y), ImVec2(x + widths[i], min.y + height),
                                 ThemeColorU32(DecisionCaptionOf(statuses[i]).fill_slot), rounding);
        x += widths[i] + ScaledPixels(2.0f, s);
    }
}

}  // namespace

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
    const float column_width = std::max(std::floor((available_width - 2.0f * e) / 3.0f), 1.0f);
    const bool icon_only = !LabelsFit(model, column_width, s);
    for (size_t column = 0; column < 3; ++column) {
        const float left = origin.x + static_cast<float>(column) * (column_width + e);
        const float right = column == 2 ? origin.x + available_width : left + column_width;
        DrawColumn(model, column, ImVec2(left, top), ImVec2(right, top + h), s, icon_only, out);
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
        const float strip_top = top + h + e + f + e;
        DrawStrip(model, ImVec2(origin.x, strip_top), available_width, s, out);
    }
    const float height = DecisionSummaryBar::Height(model);
    out.bar = RectOf(origin, ImVec2(origin.x + available_width, origin.y + height));
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(available_width, height));
    return out;
}
