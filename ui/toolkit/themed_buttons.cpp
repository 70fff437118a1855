/*
 * Draws the kit's buttons in theme colours by two routes. One pushes colours and style variables,
 * calls the library's button and pops them again; the other places an invisible button for the
 * click and paints fill, border and label itself through the window's draw list. A button that can
 * be disabled sits between BeginDisabled and EndDisabled. The width functions measure text before
 * anything is drawn, so that a caller can size an item or move the cursor for it first.
 */
#include "ui/toolkit/themed_buttons.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr float kHoverAlpha = 0.85f;

ImVec4 SlotVec4(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return ImVec4(c.r, c.g, c.b, c.a);
}

ImFont* FontOrCurrent(ImFont* font) { return font != nullptr ? font : ImGui::GetFont(); }

// Stops at "##", so "Save##2" is measured and drawn as "Save".
const char* VisibleEnd(const char* label) { return ImGui::FindRenderedTextEnd(label); }

float TextWidth(ImFont* font, float font_size, const char* begin, const char* end) {
    return FontOrCurrent(font)->CalcTextSizeA(font_size, FLT_MAX, 0.0f, begin, end).x;
}

// A packed colour with its alpha multiplied by `factor`, packed by the
// library's float rule.
uint32_t ScaleAlpha(uint32_t colour, float factor) {
    // Only alpha changes: 255 x 0.85 is 216.75, which packs as 217.
    ImVec4 value = ImGui::ColorConvertU32ToFloat4(colour);
    value.w *= factor;
    return ImGui::ColorConvertFloat4ToU32(value);
}

bool HasAlpha(uint32_t colour) { return (colour & IM_COL32_A_MASK) != 0; }

// The visible part of `label` centred in [min, max], on whole pixels.
void DrawCentredLabel(ImDrawList* draw_list, ImFont* font, float font_size, const ImVec2& min, const ImVec2& max,
                      uint32_t colour, const char* label) {
    const char* end = VisibleEnd(label);
    // An empty label, or one that starts with "##", has no visible part.
    if (end == label) return;
    const ImVec2 text = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, label, end);
    // Between edges 10 and 110 a text 40 wide starts at (120 - 40) / 2 = 40. A text wider than the
    // button spills over both sides equally, since nothing here clips it.
    const ImVec2 at(RoundPixels((min.x + max.x - text.x) * 0.5f), RoundPixels((min.y + max.y - text.y) * 0.5f));
    draw_list->AddText(font, font_size, at, colour, label, end);
}

// What LookOf chooses and IconLabelButton paints. A colour counts only while its flag is true: the
// danger variant sets its fill at all times but shows it only when hovered.
struct VariantLook {
    bool has_fill = false;
    uint32_t fill = 0;
    bool has_border = false;
    uint32_t border = 0;
    uint32_t text = 0;
};

VariantLook LookOf(int variant, bool hovered, bool enabled) {
    VariantLook look;
    switch (variant) {
        case kButtonPrimary:
            look.has_fill = true;
            look.fill = hovered ? ThemeColorWithAlpha(11, kHoverAlpha) : ThemeColorU32(11);
            look.text = ThemeColorU32(13);
            break;
        case kButtonSecondary:
            look.has_fill = true;
            look.fill = ThemeColorU32(hovered ? 29 : 2);
            look.has_border = true;
            look.border = ThemeColorU32(6);
            look.text = ThemeColorU32(7);
            break;
        case kButtonDanger:
            look.has_fill = hovered;
            look.fill = ThemeColorWithAlpha(25, 0.12f);
            look.has_border = true;
            look.border = ThemeColorU32(25);
            look.text = ThemeColorU32(25);
            break;
        default: look.text = ThemeColorU32(8); break;
    }
    // Comes after the switch so that it replaces the text colour of whichever variant was chosen;
    // fill and border stay as they are.
    if (!enabled) look.text = ThemeColorU32(10);
    return look;
}

}  // namespace

bool PrimaryButton(const char* label, const ImVec2& size, bool enabled) {
    ImGui::PushStyleColor(ImGuiCol_Button, SlotVec4(12));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ThemeColorWithAlpha(12, kHoverAlpha));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, SlotVec4(12));
    ImGui::PushStyleColor(ImGuiCol_Text, SlotVec4(13));
    ImGui::PushStyleColor(ImGuiCol_Border, SlotVec4(12));
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label, size);
    ImGui::EndDisabled();
    // Must equal the number of pushes above, or the colours leak into the widgets drawn next.
    ImGui::PopStyleColor(5);
    return clicked && enabled;
}

bool OutlineToggleButton(const char* label, const ImVec2& size, bool selected) {
    ImGui::PushStyleColor(ImGuiCol_Button, SlotVec4(selected ? 6 : 41));
    ImGui::PushStyleColor(ImGuiCol_Border, SlotVec4(6));
    ImGui::PushStyleColor(ImGuiCol_Text, SlotVec4(selected ? 7 : 8));
    // Set here because the outline would vanish under a style whose frame border is zero.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool clicked = ImGui::Button(label, size);
    ImGui::PopStyleVar(1);
    ImGui::PopStyleColor(3);
    return clicked;
}

bool OutlineButton(const char* label, const ImVec2& size) { return OutlineToggleButton(label, size, false); }

bool MainActionButton(const char* label, const ImVec2& size, bool enabled) {
    if (enabled) return PrimaryButton(label, size, true);
    ImGui::BeginDisabled();
    // The click is dropped on purpose: an action that cannot run answers false.
    OutlineToggleButton(label, size, false);
    ImGui::EndDisabled();
    return false;
}

void PushPillButtonStyle(float height, float scale) {
    // Splits the height left over by the text: a row of 32 with a 13-pixel font gives floor(9.5) =
    // 9 above and below. A row lower than the font gets 0 instead of a negative padding.
    const float vertical = std::max(std::floor((height - ImGui::GetFontSize()) * 0.5f), 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ScaledPixels(12.0f, scale), vertical));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, ScaledPixels(8.0f, scale));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, SlotVec4(3));
    ImGui::PushStyleColor(ImGuiCol_Border, SlotVec4(6));
}

void PopPillButtonStyle() {
    // Two colours and three variables, as PushPillButtonStyle pushed them; change both functions
    // together.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
}

bool IconLabelButton(const char* label, const ImVec2& size, int variant, float scale, bool enabled, ImFont* font,
                     float font_size) {
    // Read before the invisible button, which moves the cursor on.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + size.x, min.y + size.y);

    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton(label, size);
    // The library reports no hover for a disabled item, so a disabled button keeps its resting
    // look.
    const bool hovered = ImGui::IsItemHovered();

    const float rounding = ScaledPixels(variant == kButtonPrimary ? 8.0f : 6.0f, scale);
    // Keeps the outline at least one pixel thick at scales below 1.
    const float thickness = std::max(scale, 1.0f);
    const VariantLook look = LookOf(variant, hovered, enabled);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    if (look.has_fill) draw_list->AddRectFilled(min, max, look.fill, rounding);
    if (look.has_border) draw_list->AddRect(min, max, look.border, rounding, 0, thickness);
    DrawCentredLabel(draw_list, FontOrCurrent(font), ScaledPixels(font_size, scale), min, max, look.text, label);
    ImGui::EndDisabled();
    return clicked && enabled;
}

float IconLabelButtonWidth(const char* label, float scale, ImFont* font, float font_size, float pad_x) {
    // Measured at the scaled font size, the one IconLabelButton draws with. At scale 1.5, a text
    // 50 wide with `pad_x` 10 gives 50 + 2 x 15 = 80.
    const float text = TextWidth(font, ScaledPixels(font_size, scale), label, VisibleEnd(label));
    return RoundPixels(text + 2.0f * ScaledPixels(pad_x, scale));
}

bool CustomColorButton(const char* id, const char* label, const ImVec2& size, uint32_t fill, uint32_t text_colour,
                       uint32_t border, float rounding, bool enabled, ItemRect* out_rect) {
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton(id, size);
    // Taken from the item and not from `size`, because the library resolves a negative size
    // against the content edge; the painting then covers the area that takes the click.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    if (out_rect != nullptr) *out_rect = ItemRect{min.x, min.y, max.x, max.y, true};

    // Scaling the alpha of a fully transparent fill would leave it invisible, so that case takes a
    // theme colour to show the hover.
    if (enabled && ImGui::IsItemHovered()) fill = HasAlpha(fill) ? ScaleAlpha(fill, kHoverAlpha) : ThemeColorU32(2);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->AddRectFilled(min, max, fill, rounding);
    if (HasAlpha(border)) draw_list->AddRect(min, max, border, rounding, 0, 1.0f);
    if (!enabled) text_colour = ScaleAlpha(text_colour, 0.45f);
    DrawCentredLabel(draw_list, ImGui::GetFont(), ImGui::GetFontSize(), min, max, text_colour, label);
    ImGui::EndDisabled();
    return clicked && enabled;
}

float PillWidthForText(const char* text, ImFont* font, float font_size, float scale) {
    // The scale applies to gaps, paddings and chevron only; `font_size` is used as given. At scale
    // 1 with a 15-pixel font, a text 60 wide gives 4 + 12 + 60 + 6 + 7 + 10 + 10 = 109.
    const float s1 = ScaleOrOne(scale);
    const float left_padding = ScaledPixels(10.0f, s1);
    const float mark = RoundPixels(0.8f * font_size);
    const float mark_gap = ScaledPixels(4.0f, s1);
    const float chevron_gap = ScaledPixels(6.0f, s1);
    const float chevron = ScaledPixels(7.0f, s1);
    const float right_padding = ScaledPixels(10.0f, s1);
    return RoundPixels(mark_gap + mark + TextWidth(font, font_size, text, nullptr) + chevron_gap + chevron +
                       left_padding + right_padding);
}

void AlignNextItemRight(float width) {
    const float x = ImGui::GetCursorPosX();
    // With the cursor at 20, 300 pixels available and a width of 80, the item starts at 240. An
    // item wider than the room stays at 20.
    ImGui::SetCursorPosX(std::max(x + ImGui::GetContentRegionAvail().x - width, x));
}

bool ButtonAtRight(const char* label, float width) {
    // The cursor has to move before the button exists, so its automatic width, label plus padding
    // on both sides, is worked out here.
    if (width <= 0.0f) width = ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    AlignNextItemRight(width);
    return ImGui::Button(label, ImVec2(width, 0.0f));
}

DialogButtonsDrawn CancelAndActionAtRight(const char* cancel_label, const char* act_label, bool act_enabled) {
    const float padding = 2.0f * ImGui::GetStyle().FramePadding.x;
    const ImVec2 cancel(ImGui::CalcTextSize(cancel_label, nullptr, true).x + padding, 0.0f);
    const ImVec2 act(ImGui::CalcTextSize(act_label, nullptr, true).x + padding, 0.0f);
    // The pair is placed as one item: widths 60 and 90 with a spacing of 8 need 158. The spacing
    // has to be the one SameLine puts between them.
    AlignNextItemRight(cancel.x + ImGui::GetStyle().ItemSpacing.x + act.x);
    DialogButtonsDrawn drawn;
    drawn.cancel = ImGui::Button(cancel_label, cancel);
    // Read before the next button, which becomes the last item in its place.
    drawn.cancel_rect = LastItemRect();
    ImGui::SameLine();
    ImGui::BeginDisabled(!act_enabled);
    drawn.act = ImGui::Button(act_label, act) && act_enabled;
    ImGui::EndDisabled();
    drawn.act_rect = LastItemRect();
    return drawn;
}
