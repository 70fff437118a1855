/*
 * Lays out a dialog's header from the window's cursor down: texts, close button, then separator.
 * The button is submitted after the texts but sits at the height where they began, so
 * DrawModalHeader notes that height first and puts the cursor back afterwards. DrawCloseButton
 * adds its rectangle to the same ModalHeaderDrawn that holds the text positions, and its click
 * becomes the header's answer.
 */
#include "ui/toolkit/modal_header.h"

#include <algorithm>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/kit_scale.h"

namespace {

constexpr int kCloseHoverFill = 2;
constexpr int kCloseCross = 9;
constexpr int kSubtitleText = 9;

ImVec4 StyleColour(int slot) {
    const ThemeColour c = ThemeStyleColor(slot);
    return ImVec4(c.r, c.g, c.b, c.a);
}

bool DrawCloseButton(float scale, float top, ModalHeaderDrawn& out) {
    const float side = kit::ScaledS1(28.0f, scale);
    // SetCursorPos and the content maximum are both relative to the window, so subtracting the
    // side puts the button's right edge on the content edge.
    ImGui::SetCursorPos(ImVec2(ImGui::GetWindowContentRegionMax().x - side, top));
    const bool clicked = ImGui::InvisibleButton("##dialog_close", ImVec2(side, side));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    // Drawn before the cross, because a draw list paints in the order of its calls.
    if (hovered) draw_list->AddRectFilled(min, max, ThemeColorU32(kCloseHoverFill), kit::ScaledS1(8.0f, scale));
    const ImVec2 c((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
    const float d = kit::ScaledS1(6.0f, scale);
    // The stroke never gets thinner than one pixel: a factor of 0.5 would give 0.75 and is raised
    // to 1.
    const float width = std::max(1.5f * kit::S1(scale), 1.0f);
    const ImU32 colour = ThemeColorU32(kCloseCross);
    draw_list->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), colour, width);
    draw_list->AddLine(ImVec2(c.x + d, c.y - d), ImVec2(c.x - d, c.y + d), colour, width);
    out.close_shown = true;
    out.close_min = min;
    out.close_max = max;
    out.close_hovered = hovered;
    return clicked;
}

}  // namespace

bool DrawModalHeader(ImFont* heading, const char* title, const char* subtitle, float scale, bool show_close,
                     ModalHeaderDrawn* drawn) {
    ModalHeaderDrawn local;
    // The local stands in when the caller passes null, so the code below writes without checking.
    ModalHeaderDrawn& out = drawn != nullptr ? *drawn : local;
    // Clears a struct reused from an earlier frame; otherwise close_shown could stay true with the
    // button now off.
    out = ModalHeaderDrawn{};
    const float top = ImGui::GetCursorPosY();
    out.top = ImGui::GetCursorScreenPos().y;

    PushFontScaled(heading, 1.12f);
    // A null title still submits an empty text, which keeps the title line's height.
    ImGui::TextUnformatted(title != nullptr ? title : "");
    PopFontScaled();
    if (subtitle != nullptr && subtitle[0] != '\0') {
        PushFontScaled(nullptr, 0.9f);
        ImGui::PushStyleColor(ImGuiCol_Text, StyleColour(kSubtitleText));
        ImGui::TextUnformatted(subtitle);
        ImGui::PopStyleColor();
        PopFontScaled();
    }
    const ImVec2 after_texts = ImGui::GetCursorPos();
    out.texts_bottom = ImGui::GetCursorScreenPos().y;

    bool clicked = false;
    if (show_close) {
        clicked = DrawCloseButton(scale, top, out);
        // Without this the separator would follow the button's bottom edge instead of the texts,
        // and could cut through a tall subtitle.
        ImGui::SetCursorPos(after_texts);
    }
    ImGui::Dummy(ImVec2(0.0f, kit::ScaledS1(4.0f, scale)));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, kit::ScaledS1(6.0f, scale)));
    return clicked;
}
