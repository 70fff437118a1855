/*
 * Lays out and draws a mark with two words beside it, scaled from one height. MeasureBrandLockup
 * does the arithmetic through function pointers for text measures, and DrawBrandLockup feeds it
 * the fonts, then paints at the positions it returns. The mark's own shape comes from
 * BrandMarkGeometry, and DrawBrandMark can also be called alone. Colours are picked by theme at
 * full alpha and take the opacity just before drawing.
 */
#include "ui/toolkit/brand_lockup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/toolkit/brand_mark_geometry.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

constexpr const char* kFirstWord = "Dovrane";
constexpr const char* kSecondWord = "Review";
constexpr float kGapFactor = 0.55f;   // gap between mark and text, in mark sizes
constexpr float kTextFactor = 0.65f;  // text size, in mark sizes

// A null face measures as 0, so a layout without fonts still works and holds just the mark and the
// gap.
float FontTextWidth(ImFont* font, float size, const char* text) {
    if (font == nullptr) return 0.0f;
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
}

// The lookup without fallback keeps a missing letter from being measured as the replacement glyph.
// Glyph bounds are in pixels at the font's built size, hence the rescaling: bounds 4 and 18 in a
// 20-pixel font give 5.5 at size 10.
float FontCapitalMiddle(ImFont* font, float size, char glyph_char) {
    if (font == nullptr || font->FontSize <= 0.0f) return 0.0f;
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(glyph_char));
    if (glyph == nullptr || !(glyph->Y0 < glyph->Y1)) return 0.0f;
    return (glyph->Y0 + glyph->Y1) / 2.0f * (size / font->FontSize);
}

// RRGGBB to the interface library's packing, alpha 255.
constexpr uint32_t Packed(uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF); }

}  // namespace

BrandLockupFonts BrandFontSlot() { return BrandLockupFonts{LockupFont600(), LockupFont300()}; }

BrandTextMeasure InterfaceBrandTextMeasure() { return BrandTextMeasure{FontTextWidth, FontCapitalMiddle}; }

BrandLockupLayout MeasureBrandLockup(float centre_x, float centre_y, float height, const BrandLockupFonts& fonts,
                                     float max_width, const BrandTextMeasure& measure) {
    BrandLockupLayout layout;
    // Everything follows the rounded mark, not the raw height: 20.4 gives a mark of 20, text of 13
    // and a gap of 11. A height of 0 still gives a mark of 1.
    const float mark = std::max(std::floor(height + 0.5f), 1.0f);
    const float text = kTextFactor * mark;
    layout.mark_size = mark;
    layout.text_size = text;
    if (measure.width != nullptr) {
        layout.first_word_width = measure.width(fonts.face_600, text, kFirstWord);
        layout.space_width = measure.width(fonts.face_600, text, " ");
        layout.second_word_width = measure.width(fonts.face_300, text, kSecondWord);
    }
    float width = kGapFactor * mark + mark + layout.first_word_width + layout.space_width + layout.second_word_width;
    // Too narrow a limit drops both words at once; they are never shortened. The mark is not
    // shrunk either, so the box can still be wider than `max_width`.
    if (max_width > 0.0f && width > max_width) {
        layout.compact = true;
        width = mark;
    }
    layout.box_width = width;
    layout.box_height = mark;
    // The corner is rounded after centring, so the mark starts on a whole pixel even when the
    // centre or the width is fractional.
    layout.box_left = std::floor(centre_x - width / 2.0f + 0.5f);
    layout.box_top = std::floor(centre_y - mark / 2.0f + 0.5f);
    layout.mark_left = layout.box_left;
    layout.mark_top = layout.box_top;

    // Half the text size stands in when the glyph's middle is unknown or no words will be drawn.
    float capital = text / 2.0f;
    if (!layout.compact && measure.capital_middle != nullptr) {
        const float middle = measure.capital_middle(fonts.face_600, text, kFirstWord[0]);
        if (middle > 0.0f) capital = middle;
    }
    // Puts the middle of the first capital at the middle of the mark: with a mark of 20, a box top
    // of 100 and a capital middle of 6, the text starts at 104.
    layout.text_top = std::floor(mark / 2.0f + layout.box_top - capital + 0.5f);
    layout.first_word_x = layout.box_left + mark + kGapFactor * mark;
    // The space was measured in the 600 face, so the gap between the words follows the first
    // word's weight.
    layout.second_word_x = layout.first_word_x + layout.first_word_width + layout.space_width;
    return layout;
}

BrandLockupColours BrandLockupColoursFor(int32_t theme_id) {
    if (theme_id == kThemeLight) return {Packed(0x111316), Packed(0x3A4047)};
    if (theme_id == kThemeNeon) return {Packed(0xEAF0F7), Packed(0x8790A3)};
    return {Packed(0xECEEF0), Packed(0x8B939C)};
}

uint32_t BrandOpacityAlpha(float opacity) {
    // Written as a negation so that a NaN opacity also gives 0.
    if (!(opacity > 0.0f)) return 0;
    if (opacity >= 1.0f) return 255;
    return static_cast<uint32_t>(std::lround(opacity * 255.0f));
}

BrandLockupLayout DrawBrandLockup(ImDrawList* draw_list, float centre_x, float centre_y, float height, float opacity,
                                  const BrandLockupFonts& fonts, float max_width, int32_t theme_id) {
    // Null faces are replaced before measuring, so the widths belong to the fonts that draw.
    // Asking for the current font needs an interface context, hence the check.
    BrandLockupFonts used = fonts;
    if (ImGui::GetCurrentContext() != nullptr) {
        if (used.face_600 == nullptr) used.face_600 = ImGui::GetFont();
        if (used.face_300 == nullptr) used.face_300 = ImGui::GetFont();
    }
    const BrandLockupLayout layout = MeasureBrandLockup(centre_x, centre_y, height, used, max_width);
    if (draw_list == nullptr) return layout;

    // Any negative id means the applied theme. The theme is read only after the draw list check,
    // so measuring alone does not depend on it.
    const BrandLockupColours colours = BrandLockupColoursFor(theme_id < 0 ? ActiveThemeId() : theme_id);
    const uint32_t alpha = BrandOpacityAlpha(opacity);
    const uint32_t colour_a = WithPackedAlpha(colours.mark_and_first_word, alpha);
    const uint32_t colour_b = WithPackedAlpha(colours.second_word, alpha);
    DrawBrandMark(draw_list, layout.mark_left, layout.mark_top, layout.mark_size, colour_a);
    if (layout.compact) return layout;
    draw_list->AddText(used.face_600, layout.text_size, ImVec2(layout.first_word_x, layout.text_top), colour_a,
                       kFirstWord);
    draw_list->AddText(used.face_300, layout.text_size, ImVec2(layout.second_word_x, layout.text_top), colour_b,
                       kSecondWord);
    return layout;
}

void DrawBrandMark(ImDrawList* draw_list, float left, float top, float size, uint32_t colour) {
    if (draw_list == nullptr || !(size > 0.0f)) return;
    const BrandMarkShape shape = BrandMarkGeometry(left, top, size);
    const float half = shape.stroke / 2.0f;
    // A stroke is centred on its path. Moving the path in by half the stroke keeps the outer edge
    // on the frame's bounds.
    draw_list->PathRect(ImVec2(shape.frame.left + half, shape.frame.top + half),
                        ImVec2(shape.frame.right - half, shape.frame.bottom - half), shape.radius);
    draw_list->PathStroke(colour, ImDrawFlags_Closed, shape.stroke);
    // The bar is drawn in pieces that leave out the frame's strokes, so a translucent colour is
    // not blended twice where they cross. A piece with no height, as inside a very small frame, is
    // skipped.
    for (const BrandRect& piece : {shape.bar_above, shape.bar_inside, shape.bar_below}) {
        if (piece.top < piece.bottom) {
            draw_list->AddRectFilled(ImVec2(piece.left, piece.top), ImVec2(piece.right, piece.bottom), colour);
        }
    }
}
