#pragma once
// Square icon buttons: a picture from the icon textures when the button has
// one, else a vector glyph that stays sharp at every scale; and the state
// colours (idle, hovered, active, disabled) that icon buttons and the
// transport icons share. Main thread, inside a frame, drawing into the
// current window.
#include <cstdint>
#include <functional>

#include <imgui.h>

#include "ui/toolkit/icon_button_pen.h"
#include "ui/toolkit/texture_info.h"

// Glyph kinds of DrawIconButton (-1 .. 27; others draw nothing).
inline constexpr int kIconGlyphSelect = -1;
inline constexpr int kIconGlyphBrush = 0;
inline constexpr int kIconGlyphText = 1;
inline constexpr int kIconGlyphArrow = 2;
inline constexpr int kIconGlyphRectangles = 3;
inline constexpr int kIconGlyphGoToStart = 4;
inline constexpr int kIconGlyphPlayBackwards = 5;
inline constexpr int kIconGlyphStepBack = 6;
inline constexpr int kIconGlyphPlay = 7;
inline constexpr int kIconGlyphStepForward = 8;
inline constexpr int kIconGlyphGoToEnd = 9;
inline constexpr int kIconGlyphNote = 10;
inline constexpr int kIconGlyphMirrorVertical = 11;
inline constexpr int kIconGlyphMirrorHorizontal = 12;
inline constexpr int kIconGlyphFullScreen = 13;
inline constexpr int kIconGlyphVolume = 14;
inline constexpr int kIconGlyphCompare = 15;
inline constexpr int kIconGlyphNoteToo = 16;
inline constexpr int kIconGlyphZoom = 17;
inline constexpr int kIconGlyphFocus = 18;
inline constexpr int kIconGlyphRing = 19;
inline constexpr int kIconGlyphLaser = 20;
inline constexpr int kIconGlyphEraserBlock = 21;
inline constexpr int kIconGlyphPipette = 22;
inline constexpr int kIconGlyphClear = 26;
inline constexpr int kIconGlyphWatermark = 27;

// The colours of an icon button in one state (packed, R in the lowest byte).
struct ToggleColorSet {
    uint32_t background = 0;
    uint32_t overlay = 0;  // 0: none
    uint32_t glyph = 0;
    bool operator==(const ToggleColorSet&) const = default;
};

// From the applied palette. Dark and neon (a light idle glyph): the surface
// and glyph slots multiplied by the state colour. Light: the hover or idle
// surface, the accent wash while active, and the state colour with its alpha
// lowered to the surface's contrast.
ToggleColorSet ToggleColors(bool active, bool hovered, bool disabled);

// What DrawIconButton drew, for callers and tests.
struct IconButtonDrawn {
    ImVec2 size;  // the size asked of the library
    ImVec2 min;   // the item rectangle on whole pixels
    ImVec2 max;
    ImVec2 centre;
    float unit = 0.0f;  // the glyph unit
    bool hovered = false;
    bool disabled = false;
    bool drew_picture = false;
    uint32_t tint = 0;          // the picture's tint (0 without a picture)
    uint32_t glyph_colour = 0;  // the glyph's colour (0 with a picture)
    GlyphShapes shapes;         // fills, strike, menu triangle and glyph, in drawing order
};

// A square icon button. `size` with a side not positive: the height is its
// height when positive, else 34 x the interface scale, and the width follows
// the picture's aspect (square without a picture). `background` 0 means the
// themed state colours. Returns true when clicked.
bool DrawIconButton(const char* id, int kind, ImVec2 size, bool active, bool has_menu, uint32_t background,
                    const IconTextures& picture, IconButtonDrawn* drawn = nullptr);

// The small menu triangle in the lower-right corner of a button whose
// rectangle ends at `max`, k the interface scale.
void DrawIconMenuTriangle(GlyphPen& pen, ImVec2 max, bool active, bool hovered, float k);

// Facts a glyph is drawn with besides its colour.
struct IconGlyphContext {
    bool active = false;
    bool hovered = false;
    bool themed_background = true;  // false: the caller gave the background
    float item_height = 0.0f;       // the item rectangle's height (the "W")
    float scale = 1.0f;
    uint32_t fill = 0;  // the opaque colour the glyph stands on; 0 when unknown
};

// One glyph of DrawIconButton around `centre` with unit `unit`.
void DrawIconButtonGlyph(GlyphPen& pen, int kind, ImVec2 centre, float unit, uint32_t colour,
                         const IconGlyphContext& context);
