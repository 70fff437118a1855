/*
 * Runs Dear ImGui's own input for focus, editing and layout, then, while the field is idle, paints
 * a shortened copy of the buffer over the same frame. The combo preview is only measured and cut
 * here, with the same fitting call, and left to the caller to show.
 */
#include "ui/toolkit/fitted_field.h"

#include <algorithm>

#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/visual_text.h"
#include "ui/toolkit/wrapped_field_text.h"

bool FittedInputText(const char* label, char* buffer, std::size_t size, std::string* shown, ImGuiInputTextFlags flags,
                     const char* hint) {
    const bool editing = ImGui::GetActiveID() == ImGui::GetID(label);
    // Read before the push below, which would otherwise hand the overlay the field's substitute
    // ink.
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    const ImVec2 frame_min = ImGui::GetCursorScreenPos();
    // Taken before the widget is submitted, since that moves the cursor and uses up any width set
    // for the next item.
    const float frame_width = ImGui::CalcItemWidth();
    ImGui::PushStyleColor(ImGuiCol_Text, FieldTextInk(editing, ink));
    const bool edited = ImGui::InputTextWithHint(label, hint, buffer, size, flags);
    ImGui::PopStyleColor();
    // The second test catches the frame in which a click activates the field, when editing was
    // still false.
    if (editing || ImGui::IsItemActive()) {
        if (shown != nullptr) *shown = buffer;
        return edited;
    }
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float font_size = ImGui::GetFontSize();
    const float room = std::max(frame_width - 2.0f * pad.x, 0.0f);
    ImFont* font = ImGui::GetFont();
    const FittedCaption fitted = FitValueWith(
        buffer, room, [font, font_size](std::string_view text) { return VisualTextSize(font, font_size, text).x; });
    const ImVec2 text_at(frame_min.x + pad.x, frame_min.y + pad.y);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    draw_list->PushClipRect(frame_min, ImVec2(frame_min.x + frame_width, frame_min.y + font_size + 2.0f * pad.y), true);
    AddVisualText(draw_list, font, font_size, text_at, room, ink, fitted.shown, fitted.shown);
    draw_list->PopClipRect();
    // The "%s" keeps percent signs in the buffer from being read as a format.
    if (fitted.shortened && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", buffer);
    if (shown != nullptr) *shown = fitted.shown;
    return edited;
}

FittedCaption FittedComboPreview(const char* preview) {
    // A 200 wide item with a 20 high frame and padding of 4 leaves 172.
    const float room =
        std::max(ImGui::CalcItemWidth() - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().FramePadding.x, 0.0f);
    ImFont* font = ImGui::GetFont();
    const float font_size = ImGui::GetFontSize();
    return FitValueWith(preview, room,
                        [font, font_size](std::string_view text) { return VisualTextSize(font, font_size, text).x; });
}
