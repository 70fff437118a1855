/*
 * Draws the timeline strip's ruler and marker boxes into an ImGui draw list. Both functions leave
 * the geometry to a layout function and then turn the returned positions into lines, text and
 * outlines in one shared theme colour. Optional out parameters report what was drawn, so a caller
 * can hit-test or check it without repeating the layout.
 */
#include "ui/frame_ruler.h"

#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kRulerColour = 9;

}  // namespace

void DrawFrameRuler(ImDrawList* draw_list, ImFont* font, const FrameRulerDraw& ruler, const RulerLabelText& label_text,
                    std::vector<int32_t>* drawn_ticks, FrameRulerLayout* drawn) {
    // Both outputs are reset before the early return, so a call that draws nothing does not leave
    // the previous call's ticks or layout behind.
    if (drawn_ticks != nullptr) drawn_ticks->clear();
    if (drawn != nullptr) *drawn = FrameRulerLayout{};
    if (ruler.frame_count <= 0 || font == nullptr || draw_list == nullptr) return;
    FrameRulerInput input;
    input.strip_left = ruler.strip_left;
    input.strip_width = ruler.strip_width;
    input.label_row_top = ruler.label_row_top;
    input.label_row_height = ruler.label_row_height;
    input.tick_top = ruler.tick_top;
    input.first_frame = ruler.first_frame;
    input.frame_count = ruler.frame_count;
    input.avoid_left = ruler.avoid_left;
    input.avoid_right = ruler.avoid_right;
    input.label_right_limit = ruler.label_right_limit;
    input.scale = ruler.scale;
    // Measures with the font the labels are drawn in. No width limit and a wrap width of 0 keep
    // each label on one line.
    const RulerTextMeasure measure = [font](const std::string& text, float size) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        return RulerTextSize{extent.x, extent.y};
    };
    const FrameRulerLayout layout = LayOutFrameRuler(input, label_text, measure);
    const ImU32 colour = ThemeColorU32(kRulerColour);
    for (const FrameRulerMark& mark : layout.marks) {
        draw_list->AddLine(ImVec2(mark.x, mark.tick_top), ImVec2(mark.x, mark.tick_bottom), colour, 1.0f);
        if (drawn_ticks != nullptr) drawn_ticks->push_back(mark.frame_offset);
        if (mark.label_shown) {
            draw_list->AddText(font, layout.font_size, ImVec2(mark.label_x, mark.label_y), colour, mark.label.c_str());
        }
    }
    if (drawn != nullptr) *drawn = layout;
}

bool DrawFrameMarkersOnStrip(ImDrawList* draw_list, const std::vector<FrameMarker>* markers,
                             const StripMarkersInput& strip, bool tooltip_allowed, std::vector<FrameMarkerBox>* boxes) {
    const StripMarkersLayout layout = LayOutFrameMarkers(markers, strip);
    if (layout.placed.empty()) return false;
    const ImU32 colour = ThemeColorU32(kRulerColour);
    for (const PlacedFrameMarker& placed : layout.placed) {
        if (draw_list != nullptr) {
            draw_list->AddRect(ImVec2(placed.box.x0, placed.box.y0), ImVec2(placed.box.x1, placed.box.y1), colour, 0.0f,
                               0, layout.thickness);
        }
        // Boxes are appended, and the vector is not emptied here, unlike drawn_ticks above. They
        // are reported even without a draw list.
        if (boxes != nullptr) boxes->push_back(placed.box);
    }
    if (!tooltip_allowed) return false;
    // The flag keeps the window hovered while some item is active; the button test beside it then
    // holds the tooltip back during a drag.
    const bool window_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (!window_hovered || ImGui::IsMouseDown(ImGuiMouseButton_Left)) return false;
    const ImVec2 mouse = ImGui::GetMousePos();
    const int32_t hovered = FrameMarkerUnderPoint(layout, mouse.x, mouse.y);
    if (hovered < 0) return false;
    // The hovered value indexes the caller's marker list, not layout.placed.
    ImGui::SetTooltip("%s", (*markers)[static_cast<size_t>(hovered)].label.c_str());
    return true;
}
