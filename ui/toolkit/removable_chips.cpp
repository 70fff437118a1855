/*
 * Draws chips left to right and wraps them by measuring each before it is placed.
 * DrawRemovableChips works out the width and chooses the line, then DrawChip paints the chip and
 * tests its cross. The two are linked by ImGui's last item: each chip ends as one item of its full
 * size, from which the next chip's position is taken.
 */
#include "ui/toolkit/removable_chips.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kChipFill = 6, kChipText = 7, kCrossIdle = 9;

struct ChipSizes {
    float gap, box, pad, height, arm;
};

ChipSizes SizesAt(float scale) {
    return {std::round(6.0f * scale), std::round(12.0f * scale), std::round(8.0f * scale), std::round(26.0f * scale),
            std::round(4.0f * scale)};
}

// One chip at the cursor; true when its cross was pressed.
bool DrawChip(const std::string& text, float text_width, const ChipSizes& size, float scale,
              std::vector<std::array<float, 4>>* remove_boxes) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Must stay the same sum as in DrawRemovableChips, or wrapping is decided on another width
    // than the one drawn. At scale 1 a text of 50 gives 8 + 50 + 6 + 12 + 6 = 82.
    const float width = std::round(size.pad + text_width + size.gap + size.box + size.gap);
    list.AddRectFilled(at, ImVec2(at.x + width, at.y + size.height), ThemeColorU32(kChipFill), size.gap);
    ImFont* font = ImGui::GetFont();
    const float font_size = std::round(ImGui::GetFontSize() * 0.9f);
    list.AddText(font, font_size, ImVec2(at.x + size.pad, std::round(at.y + (size.height - font_size) * 0.5f)),
                 ThemeColorU32(kChipText), text.c_str());
    const ImVec2 box(at.x + width - size.gap - size.box, std::round(at.y + (size.height - size.box) * 0.5f));
    ImGui::SetCursorScreenPos(box);
    const bool pressed = ImGui::InvisibleButton("##remove_tag", ImVec2(size.box, size.box));
    if (remove_boxes != nullptr) remove_boxes->push_back({box.x, box.y, box.x + size.box, box.y + size.box});
    // The hover check refers to the cross's button, so it has to come before the Dummy below.
    const ImU32 cross = ThemeColorU32(ImGui::IsItemHovered() ? kChipText : kCrossIdle);
    const ImVec2 centre(box.x + size.box * 0.5f, box.y + size.box * 0.5f);
    const float thickness = std::max(1.6f * scale, 1.0f);
    list.AddLine(ImVec2(centre.x - size.arm, centre.y - size.arm), ImVec2(centre.x + size.arm, centre.y + size.arm),
                 cross, thickness);
    list.AddLine(ImVec2(centre.x - size.arm, centre.y + size.arm), ImVec2(centre.x + size.arm, centre.y - size.arm),
                 cross, thickness);
    // The button moved the cursor into the chip. Going back and submitting a Dummy of the whole
    // chip makes that the last item; otherwise the next chip would be placed from the cross's
    // edges.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(width, size.height));
    return pressed;
}

}  // namespace

int DrawRemovableChips(const std::vector<std::string>& texts, float scale,
                       std::vector<std::array<float, 4>>* remove_boxes) {
    // Cleared before the early return, so an empty list leaves no boxes from an earlier frame.
    if (remove_boxes != nullptr) remove_boxes->clear();
    if (texts.empty()) return -1;
    const ChipSizes size = SizesAt(scale);
    // Left edge and room are read once, before the chips move the cursor, so every line wraps at
    // the same right edge.
    const float start_x = ImGui::GetCursorScreenPos().x;
    const float room = ImGui::GetContentRegionAvail().x;
    const float text_scale = 0.9f;
    int pressed = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Measured at the full font size and then scaled, since DrawChip writes the text at 0.9 of
        // it.
        const float text_width = std::round(ImGui::CalcTextSize(texts[i].c_str()).x * text_scale);
        const float width = std::round(size.pad + text_width + size.gap + size.box + size.gap);
        if (i > 0) {
            const float after = ImGui::GetItemRectMax().x + size.gap;
            // ImGui has already moved to a new line after the previous chip; SameLine takes that
            // back only if this one fits. With the last chip ending at 300, a gap of 6 and a width
            // of 82, it needs 388, so a right edge of 380 wraps it.
            if (after + width <= start_x + room) ImGui::SameLine(0.0f, size.gap);
        }
        // The index keeps the crosses' ids apart, even for two chips with the same text.
        ImGui::PushID(static_cast<int>(i));
        // No early exit on a press: the remaining chips still have to be drawn this frame.
        if (DrawChip(texts[i], text_width, size, scale, remove_boxes)) pressed = static_cast<int>(i);
        ImGui::PopID();
    }
    return pressed;
}
