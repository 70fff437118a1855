/*
 * Draws the decorations around the playlist that go beyond stock ImGui widgets: a magnifier and
 * placeholder laid over the search field just submitted, and a dashed strip that takes its own
 * space in the layout. Both paint straight into the current window's draw list in screen
 * coordinates, with sizes scaled through kit::S1 and colours read from palette slots. The field
 * decoration ends what PushSearchFieldStyle began, so it runs once per push and before another
 * item is submitted.
 */
#include "ui/media_panel/playlist_search_decoration.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/media_panel/text_fit.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/kit_scale.h"

namespace {

constexpr int kBorderSlot = 6;
constexpr int kMutedTextSlot = 9;

SessionUiRect LastItem() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return SessionUiRect{min.x, min.y, max.x, max.y, true};
}

void DrawMagnifier(ImDrawList* draw, const SessionUiRect& field, float scale) {
    const float s = kit::S1(scale);
    const float icon = 14.0f * s, middle = (field.y0 + field.y1) / 2.0f;
    const float thickness = std::max(1.0f, std::round(1.5f * s));
    const ImVec2 centre(field.x0 + 16.0f * s - 0.08f * icon, middle - 0.08f * icon);
    const uint32_t colour = PaletteSlotU32(kMutedTextSlot);
    draw->AddCircle(centre, 0.3f * icon, colour, 16, thickness);
    draw->AddLine(ImVec2(centre.x + 0.22f * icon, centre.y + 0.22f * icon),
                  ImVec2(field.x0 + 16.0f * s + 0.45f * icon, middle + 0.45f * icon), colour, thickness);
}

}  // namespace

SessionUiRect DrawSearchFieldDecoration(float scale, bool show_placeholder) {
    // These counts must match the three colours and three style values of PushSearchFieldStyle, or
    // ImGui's stacks end up unbalanced. Popping submits no item, so LastItem still reads the
    // search field afterwards.
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(3);
    const SessionUiRect field = LastItem();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    DrawMagnifier(draw, field, scale);
    if (show_placeholder) {
        const float s = kit::S1(scale);
        // The offset of 32 matches the horizontal frame padding pushed for the field, so the
        // placeholder starts where typed text would.
        const ImVec2 at(field.x0 + 32.0f * s, std::round((field.y0 + field.y1 - ImGui::GetFontSize()) / 2.0f));
        const float line = ImGui::GetFontSize();
        DrawFittedCaption(draw, nullptr, line, {at, ImVec2(field.x1 - 8.0f * s, at.y + line)},
                          PaletteSlotU32(kMutedTextSlot), kSearchPlaceholder);
    }
    return field;
}

std::vector<DashRun> DropStripDashes(float from, float to, float scale) {
    const float s = kit::S1(scale), dash = 4.0f * s, gap = 3.0f * s;
    std::vector<DashRun> dashes;
    // With s at 1, a run from 0 to 16 gives 0-4, 7-11 and 14-16, the last one cut short. The
    // result is empty when `from` is not below `to`; s must be positive, since a zero step would
    // never reach the end.
    for (float at = from; at < to; at += dash + gap) dashes.push_back({at, std::min(at + dash, to)});
    return dashes;
}

SessionUiRect DrawPlaylistDropZone(float width, float scale) {
    const float s = kit::S1(scale);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + width, min.y + std::round(44.0f * s));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t border = PaletteSlotU32(kBorderSlot);
    const float thickness = std::max(1.0f, std::round(s)), inset = 6.0f * s;
    for (const DashRun& d : DropStripDashes(min.x + inset, max.x - inset, scale)) {
        draw->AddLine(ImVec2(d.from, min.y), ImVec2(d.to, min.y), border, thickness);
        // The bottom and right edges are pulled in by the line's thickness so the stroke stays
        // inside the returned rectangle.
        draw->AddLine(ImVec2(d.from, max.y - thickness), ImVec2(d.to, max.y - thickness), border, thickness);
    }
    for (const DashRun& d : DropStripDashes(min.y + inset, max.y - inset, scale)) {
        draw->AddLine(ImVec2(min.x, d.from), ImVec2(min.x, d.to), border, thickness);
        draw->AddLine(ImVec2(max.x - thickness, d.from), ImVec2(max.x - thickness, d.to), border, thickness);
    }
    ImFont* font = ImGui::GetFont();
    const float size = std::round(12.0f * s);
    const std::string text = FitTextToWidth(kDropStripText, font, size, width - 16.0f * s);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    draw->AddText(
        font, size,
        ImVec2(std::round(min.x + (width - extent.x) / 2.0f), std::round(min.y + (max.y - min.y - extent.y) / 2.0f)),
        PaletteSlotU32(kMutedTextSlot), text.c_str());
    // Draw list calls do not move the layout cursor; this reserves the strip's area so that later
    // items land below it.
    ImGui::Dummy(ImVec2(width, max.y - min.y));
    return SessionUiRect{min.x, min.y, max.x, max.y, true};
}
