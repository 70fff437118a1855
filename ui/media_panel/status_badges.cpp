/*
 * Turns a decision code into a badge in three steps: caption and palette slots, then measures,
 * then drawing. DrawStatusCaptionBadge takes font size and padding from LayoutStatusCaption and
 * its outer size from CaptionBadgeSize, which measures with the same layout, so both must be given
 * the same scale and font. Measuring reads the current ImGui font size, so even a call without a
 * draw list needs an ImGui context with a font.
 */
#include "ui/media_panel/status_badges.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "playback/toolbar/status_icon_shape.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"

namespace {

ImFont* FontOrCurrent(ImFont* font) { return font ? font : ImGui::GetFont(); }

// The end pointer is passed because a string_view need not end in a zero. FLT_MAX and 0 mean no
// width limit and no wrapping.
ImVec2 TextSize(ImFont* font, float size, std::string_view text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

}  // namespace

// The values are text, ink slot and fill slot, in that order. The empty text is what makes
// CaptionBadgeSize and DrawStatusCaptionBadge skip an unknown decision.
DecisionCaption DecisionCaptionOf(int32_t decision) {
    switch (decision) {
        case 0: return {"PENDING", 380, 379};
        case 1: return {"APPROVED", 382, 381};
        case 2: return {"NOT APPROVED", 378, 377};
        default: return {"", kThemeTransparent, kThemeTransparent};
    }
}

// Repeats the captions of DecisionCaptionOf: a wording changed there must change here too, or the
// common badge width no longer matches it.
const std::array<std::string_view, 3>& DecisionCaptionTexts() {
    static const std::array<std::string_view, 3> texts = {"PENDING", "APPROVED", "NOT APPROVED"};
    return texts;
}

StatusCaptionLayout LayoutStatusCaption(std::string_view caption, float font_size, float scale, ImFont* font) {
    const float s = ScaleOrOne(scale);
    StatusCaptionLayout layout;
    layout.font = FontOrCurrent(font);
    // With a current font size of 18 the caption is set at round(12.6) = 13 pixels.
    layout.font_size = font_size > 0.0f ? font_size : std::round(0.7f * ImGui::GetFontSize());
    layout.padding_x = std::round(5.0f * s);
    layout.padding_y = std::round(2.0f * s);
    const ImVec2 text = TextSize(layout.font, layout.font_size, caption);
    layout.width = std::round(2.0f * layout.padding_x + text.x);
    layout.height = std::round(2.0f * layout.padding_y + text.y);
    return layout;
}

ImVec2 CaptionBadgeSize(int32_t decision, float scale, ImFont* font) {
    const DecisionCaption caption = DecisionCaptionOf(decision);
    if (caption.text.empty()) return ImVec2(0.0f, 0.0f);
    const float s = ScaleOrOne(scale);
    const StatusCaptionLayout layout = LayoutStatusCaption(caption.text, 0.0f, scale, font);
    float widest = 0.0f;
    for (std::string_view text : DecisionCaptionTexts())
        widest = std::max(widest, TextSize(layout.font, layout.font_size, text).x);
    // At scale 1 with a 13-pixel caption: gap 4, icon round(10.4) = 10 and padding 2 x 5 give 24
    // plus the widest caption. The gap and icon terms must stay equal to those in
    // DrawStatusCaptionBadge.
    const float width =
        std::round(std::round(4.0f * s) + std::round(0.8f * layout.font_size) + widest + 2.0f * layout.padding_x);
    return ImVec2(width, layout.height);
}

void DrawStatusIcon(ImDrawList* draw_list, ImVec2 position, float size, uint32_t colour, int32_t decision) {
    if (!draw_list || size <= 0.0f) return;
    const StatusIcon icon = StatusIconShape(decision);
    // The line width follows the icon size but stays at least one pixel, so small icons remain
    // visible.
    const float thickness = std::max(size * icon.thickness_factor, 1.0f);
    for (const IconPolyline& line : icon.lines) {
        std::vector<ImVec2> points;
        points.reserve(line.points.size());
        // Shape points are fractions of the icon square, so (0.5, 0.5) lands in its middle.
        for (const IconPoint& p : line.points) points.emplace_back(position.x + p.x * size, position.y + p.y * size);
        draw_list->AddPolyline(points.data(), static_cast<int>(points.size()), colour,
                               line.closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
    }
}

float DrawStatusIconText(ImDrawList* draw_list, ImFont* font, float size, ImVec2 position, uint32_t colour,
                         const char* text, int32_t decision) {
    if (!draw_list || !font || size <= 0.0f) return position.x;
    const float icon = 0.8f * size;
    // For size 20 the icon is 16 pixels, moved down by 2, and the text starts 16 + 7 = 23 pixels
    // to the right.
    DrawStatusIcon(draw_list, ImVec2(position.x, position.y + (size - icon) / 2.0f), icon, colour, decision);
    const ImVec2 at(position.x + icon + 0.35f * size, position.y);
    draw_list->AddText(font, size, at, colour, text);
    return at.x + font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
}

StatusBadgeDrawn DrawStatusCaptionBadge(ImDrawList* draw_list, ImVec2 position, int32_t decision, float scale,
                                        ImFont* font) {
    StatusBadgeDrawn drawn;
    const DecisionCaption caption = DecisionCaptionOf(decision);
    if (caption.text.empty()) return drawn;
    const float s = ScaleOrOne(scale);
    const StatusCaptionLayout layout = LayoutStatusCaption(caption.text, 0.0f, scale, font);
    const ImVec2 size = CaptionBadgeSize(decision, scale, font);
    const float icon = std::round(0.8f * layout.font_size);
    const float gap = std::round(4.0f * s);
    // A whole-pixel origin plus rounded measures keeps the box, icon and text on whole pixels.
    const ImVec2 origin(std::round(position.x), std::round(position.y));
    const float caption_width = TextSize(layout.font, layout.font_size, caption.text).x;

    drawn.drawn = true;
    drawn.min = origin;
    drawn.max = ImVec2(origin.x + size.x, origin.y + size.y);
    drawn.rounding = std::round(2.0f * s);
    drawn.icon_size = icon;
    drawn.icon_position = ImVec2(origin.x + layout.padding_x, std::round(origin.y + (size.y - icon) / 2.0f));
    // The caption is centred in what remains right of gap and icon. For the widest caption at
    // scale 1 it starts at 4 + icon + 5 while the icon ends at 5 + icon, which leaves exactly the
    // gap of 4.
    drawn.text_position = ImVec2(origin.x + gap + icon + std::round((size.x - (gap + icon) - caption_width) / 2.0f),
                                 origin.y + layout.padding_y);
    drawn.fill = ThemeColorU32(caption.fill_slot);
    // The decision colours are shared by pills and strips: the words take the
    // ink only where it reads on the fill in the applied theme.
    drawn.ink = ReadableInkOn(drawn.fill, ThemeColorU32(caption.ink_slot));
    // The geometry and colours are complete by now, so a measuring call gets the same values as a
    // drawing one.
    if (!draw_list) return drawn;

    draw_list->AddRectFilled(drawn.min, drawn.max, drawn.fill, drawn.rounding);
    DrawStatusIcon(draw_list, drawn.icon_position, icon, drawn.ink, decision);
    draw_list->AddText(layout.font, layout.font_size, drawn.text_position, drawn.ink, caption.text.data(),
                       caption.text.data() + caption.text.size());
    return drawn;
}
