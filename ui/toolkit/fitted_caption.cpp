#include "ui/toolkit/fitted_caption.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/toolkit/caption_text.h"

std::string_view VisibleLabelText(std::string_view label) {
    const std::size_t hidden = label.find("##");
    return hidden == std::string_view::npos ? label : label.substr(0, hidden);
}

FittedCaption FitCaption(ImFont* font, float font_size, std::string_view text, float max_width) {
    FittedCaption fitted;
    fitted.shown = TextCutToWidth(font, font_size, text, std::max(max_width, 0.0f));
    fitted.shortened = fitted.shown != text;
    return fitted;
}

FittedCaption DrawFittedCaption(ImDrawList* draw_list, ImFont* font, float font_size, const CaptionBox& box,
                                uint32_t colour, std::string_view text) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    const float width = box.max.x - box.min.x;
    FittedCaption fitted = FitCaption(face, font_size, text, width);
    if (draw_list == nullptr || face == nullptr || fitted.shown.empty()) return fitted;
    const ImVec2 size = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, fitted.shown.c_str());
    const float align = std::clamp(box.align_x, 0.0f, 1.0f);
    const ImVec2 at(std::round(box.min.x + std::max(width - size.x, 0.0f) * align),
                    std::round(box.min.y + (box.max.y - box.min.y - size.y) * 0.5f));
    draw_list->PushClipRect(box.min, box.max, true);
    draw_list->AddText(face, font_size, at, colour, fitted.shown.c_str());
    draw_list->PopClipRect();
    if (fitted.shortened && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        ImGui::IsMouseHoveringRect(box.min, box.max)) {
        const std::string whole(text);
        ImGui::SetTooltip("%s", whole.c_str());
    }
    return fitted;
}
