#pragma once
// Watermark text over the viewer: the shadow or outline that keeps it legible
// on any picture, and its measure in the watermark font.
#include <cstdint>
#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImVec2;

// One legibility pass: the text drawn at the offset in the colour (packed,
// red in the lowest byte), before the text itself.
struct WatermarkShadowPass {
    float dx = 0.0f;
    float dy = 0.0f;
    uint32_t colour = 0;

    bool operator==(const WatermarkShadowPass&) const = default;
};

// The opacity limited to 0..1, times `maximum`, truncated; 0 when not finite.
int32_t ScaledOpacity(float opacity, int32_t maximum);

// Legibility 0 (off) and logo marks give none. The passes are black for a
// light text colour (Rec. 709 luminance 0.5 or more), else white: legibility
// 2 (shadow) one pass at (1, 1) with alpha ScaledOpacity(opacity, 80); any
// other an outline of eight passes round(size / 16) (at least 1) apart with
// alpha ScaledOpacity(opacity, 160).
std::vector<WatermarkShadowPass> WatermarkShadowOffsets(int32_t legibility, float opacity, float font_size,
                                                        uint32_t text_colour, bool is_text);

// The font watermark texts are drawn and measured in; null while none is loaded.
ImFont* WatermarkFont();
void SetWatermarkFont(ImFont* font);

// Draws the legibility passes of the viewer's white watermark text (the
// watermark's legibility and opacity settings); the caller draws the text
// itself afterwards.
void DrawWatermarkText(ImDrawList* draw_list, ImFont* font, float size, const ImVec2& position,
                       const std::string& text);
