#include "ui/toolkit/cards.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/kit_scale.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr int kCardFillSlot = 3;
constexpr int kCardOutlineSlot = 4;
constexpr int kInitialsSlot = 74;
constexpr int kMeterTrackSlot = 5;
constexpr int kValueSlot = 8;
constexpr int kMeterHintSlot = 9;

// The interface library reads an indent of 0 as "the default indent", so a
// card at scale 0 skips the indent rather than gain one.
void IndentBy(float amount) {
    if (amount != 0.0f) ImGui::Indent(amount);
}
void UnindentBy(float amount) {
    if (amount != 0.0f) ImGui::Unindent(amount);
}

// A card's contents keep off its right border by what they keep off its
// left: the window's right content edge is moved in while the card is open
// (controls stretched to the edge, right-aligned values and wrapped text all
// read it), and put back before the card measures its own width.
void InsetRightEdge(float amount) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->ContentRegionRect.Max.x -= amount;
    window->WorkRect.Max.x -= amount;
}

ImVec4 CardSlotColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return ImVec4(c.r, c.g, c.b, c.a);
}

}  // namespace

void BeginCard(const char* id, float scale) {
    ImGui::PushID(id);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->ChannelsSplit(2);
    draw_list->ChannelsSetCurrent(1);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(0.0f, std::round(4.0f * scale)));
    IndentBy(std::round(12.0f * scale));
    InsetRightEdge(std::round(12.0f * scale));
}

ItemRect EndCard(float scale) {
    InsetRightEdge(-std::round(12.0f * scale));
    UnindentBy(std::round(12.0f * scale));
    ImGui::Dummy(ImVec2(0.0f, std::round(4.0f * scale)));
    ImGui::EndGroup();
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->ChannelsSetCurrent(0);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, ImGui::GetItemRectMax().y);
    const float rounding = std::round(10.0f * scale);
    draw_list->AddRectFilled(min, max, ThemeColorU32(kCardFillSlot), rounding);
    draw_list->AddRect(min, max, ThemeColorU32(kCardOutlineSlot), rounding, 0, std::max(scale, 1.0f));
    draw_list->ChannelsMerge();
    ImGui::PopID();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

ImVec2 DrawCardTitle(const char* initials, const ImVec4& colour, float diameter, ImFont* font) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(diameter, diameter));
    const float r = diameter / 2;
    const ImVec2 centre(p.x + r, p.y + r);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddCircleFilled(centre, r, ImGui::ColorConvertFloat4ToU32(colour), 0);
    PushFontScaled(font, 0.72f);
    const char* text = initials != nullptr ? initials : "";
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 at(centre.x - size.x / 2, centre.y - size.y / 2);
    draw_list->AddText(at, ThemeColorU32(kInitialsSlot), text);
    PopFontScaled();
    return at;
}

FitRow FitItemsInRow(const std::vector<int32_t>& ordered, float width, float item_width, float gap) {
    int64_t places = 0;
    if (item_width > 0.0f && item_width <= width + 0.001f) {
        places = static_cast<int64_t>((width - item_width) / (std::max(gap, 0.0f) + item_width) + 0.001f) + 1;
    }
    const int64_t count = static_cast<int64_t>(ordered.size());
    int64_t shown = 0;
    if (places >= count) {
        shown = count;
    } else if (places > 1) {
        shown = places - 1;
    }
    FitRow row;
    row.shown.assign(ordered.begin(), ordered.begin() + shown);
    row.left_out = static_cast<int32_t>(count - shown);
    return row;
}

MeterSegments MeterSegmentsFor(float x0, float width, float first_fraction, float second_fraction) {
    const float f1 = std::max(std::min(first_fraction, 1.0f), 0.0f);
    const float x1 = std::round(f1 * width + x0);
    const float f2 = std::max(std::min(second_fraction, 1.0f - f1), 0.0f);
    return MeterSegments{x1, std::round(f2 * width + x1)};
}

bool DrawSettingLabel(const SettingCard& card, const char* label, const char* value, float first_fraction,
                      int first_slot, float second_fraction, int second_slot, const char* hint, const char* tooltip) {
    const char* label_text = label != nullptr ? label : "";
    const char* value_text = value != nullptr ? value : "";
    ImGui::BeginGroup();
    const float available = ImGui::GetContentRegionAvail().x;
    const float label_width = ImGui::CalcTextSize(label_text).x;
    ImGui::TextUnformatted(label_text);

    PushFontScaled(card.font, 0.9f);
    const float value_width = ImGui::CalcTextSize(value_text).x;
    if (available >= kit::ScaledS1(12.0f, card.scale) + value_width + label_width) {
        SameLineAlignRight(value_width, 0.0f);
    } else {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(available - value_width, 0.0f));
    }
    ImGui::PushStyleColor(ImGuiCol_Text, CardSlotColour(kValueSlot));
    ImGui::TextUnformatted(value_text);
    ImGui::PopStyleColor();
    PopFontScaled();

    const float w = ImGui::GetContentRegionAvail().x;
    const float h = kit::ScaledS1(8.0f, card.scale);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(w, h));
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddRectFilled(p, ImVec2(p.x + w, p.y + h), ThemeColorU32(kMeterTrackSlot), h / 2);
    const MeterSegments segments = MeterSegmentsFor(p.x, w, first_fraction, second_fraction);
    draw_list->PushClipRect(p, ImVec2(p.x + w, p.y + h), true);
    if (segments.first_end > p.x) {
        draw_list->AddRectFilled(p, ImVec2(segments.first_end, p.y + h), ThemeColorU32(first_slot), h / 2,
                                 ImDrawFlags_RoundCornersLeft);
    }
    if (segments.second_end > segments.first_end) {
        draw_list->AddRectFilled(ImVec2(segments.first_end, p.y), ImVec2(segments.second_end, p.y + h),
                                 ThemeColorU32(second_slot));
    }
    draw_list->PopClipRect();

    if (hint != nullptr && hint[0] != '\0') DrawWrappedHintText(hint, kMeterHintSlot, 0.0f);
    ImGui::EndGroup();
    // Tooltips open in the main viewport; without the docking branch that is
    // the only viewport there is.
    if (tooltip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    return card.mark_item ? card.mark_item(label_text, card.scale) : false;
}
