#include "ui/toolkit/essential_headings.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/base_font_size.h"
#include "ui/fonts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/layout_helpers.h"

ImFont* EssentialBoldFont() {
    ImFont* bold = LockupFont600();
    return bold != nullptr ? bold : ImGui::GetFont();
}

void EssentialHeading(const char* text) {
    PushFontScaled(EssentialBoldFont(), 1.15f);
    ImGui::TextUnformatted(text);
    PopFontScaled();
}

bool EssentialSectionHeader(const char* id, const char* title, bool open, ItemRect& rect, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    list->AddLine(at, ImVec2(at.x + width, at.y), ThemeColorU32(5), 1.0f);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(width, 1.0f), ImGui::GetFrameHeight()));
    rect = LastItemRect();
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const float cy = (min.y + max.y) * 0.5f;
    const float h = std::round(s * 4.0f);
    const float tx = min.x + std::round(s * 6.0f);
    const uint32_t ink = ThemeColorU32(hovered ? 7 : 8);
    if (open) {
        list->AddTriangleFilled(ImVec2(tx, cy - h / 2), ImVec2(tx + 2 * h, cy - h / 2), ImVec2(tx + h, cy + h / 2),
                                ink);
    } else {
        list->AddTriangleFilled(ImVec2(tx, cy - h), ImVec2(tx + h, cy), ImVec2(tx, cy + h), ink);
    }
    ImFont* bold = EssentialBoldFont();
    const float size = UnscaledFontSize() * ImGui::GetIO().FontGlobalScale * 1.05f;
    list->AddText(bold, size, ImVec2(min.x + std::round(s * 16.0f), std::round(cy - size * 0.5f)), ThemeColorU32(7),
                  title);
    return clicked;
}
