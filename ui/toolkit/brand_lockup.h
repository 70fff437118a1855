#pragma once
// The wordmark: the brand mark followed by "Dovrane" in the semibold face and
// "Review" in the light face, laid out for a centre, a height and an optional
// width limit (too narrow: only the mark).
#include <cstdint>

struct ImDrawList;
struct ImFont;
struct ImVec2;

// The lockup's two faces, the 600 face first; a null face draws with the current font.
struct BrandLockupFonts {
    ImFont* face_600 = nullptr;
    ImFont* face_300 = nullptr;
};
// LockupFont600 and LockupFont300.
BrandLockupFonts BrandFontSlot();

struct BrandLockupLayout {
    bool compact = false;  // only the mark fits
    float box_left = 0.0f;
    float box_top = 0.0f;
    float box_width = 0.0f;
    float box_height = 0.0f;
    float mark_left = 0.0f;
    float mark_top = 0.0f;
    float mark_size = 0.0f;
    float text_size = 0.0f;
    float text_top = 0.0f;
    float first_word_x = 0.0f;
    float second_word_x = 0.0f;
    float first_word_width = 0.0f;
    float space_width = 0.0f;
    float second_word_width = 0.0f;
};

// Text measures the layout needs, so that it can be worked out without an
// interface frame: the width of a text in a face at a size, and the vertical
// middle of a glyph's ink below the line's top (0 or less when unknown).
struct BrandTextMeasure {
    float (*width)(ImFont* font, float size, const char* text) = nullptr;
    float (*capital_middle)(ImFont* font, float size, char glyph) = nullptr;
};
// Measures with the interface library's fonts (the atlas must be built).
BrandTextMeasure InterfaceBrandTextMeasure();

// `max_width` of 0 or less means no limit.
BrandLockupLayout MeasureBrandLockup(float centre_x, float centre_y, float height, const BrandLockupFonts& fonts,
                                     float max_width, const BrandTextMeasure& measure = InterfaceBrandTextMeasure());

// The mark and word colours (packed, alpha 255) of a theme's lockup.
struct BrandLockupColours {
    uint32_t mark_and_first_word = 0;
    uint32_t second_word = 0;
};
// Theme 2 light, 4 neon, any other dark.
BrandLockupColours BrandLockupColoursFor(int32_t theme_id);
// The alpha byte of an opacity: 0 at 0 or less, 255 at 1 or more, else int(opacity x 255 + 0.5).
uint32_t BrandOpacityAlpha(float opacity);

// Draws the lockup (measures only without a draw list) and returns its layout.
// `theme_id` -1 uses the applied theme's colours; the empty viewer passes the
// dark theme, as the viewer stays dark in every theme.
BrandLockupLayout DrawBrandLockup(ImDrawList* draw_list, float centre_x, float centre_y, float height, float opacity,
                                  const BrandLockupFonts& fonts, float max_width, int32_t theme_id);

// The mark alone in the square at (left, top) of side `size`; nothing without
// a draw list or for a size of 0 or less.
void DrawBrandMark(ImDrawList* draw_list, float left, float top, float size, uint32_t colour);
