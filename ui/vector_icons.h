#pragma once
// Transport icons drawn from a small table of vector shapes in normalised
// coordinates, so one description serves every size: a shape is scaled into
// any rectangle and drawn with filled triangles, filled rectangles and lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/toolkit/icon_button_pen.h"

// Kinds of the shape table; any other kind is an empty shape.
inline constexpr int kVectorIconGoToStart = 4;
inline constexpr int kVectorIconPlayBackwards = 5;
inline constexpr int kVectorIconStepBack = 6;
inline constexpr int kVectorIconPlayPause = 7;  // the play glyph; the round play button
inline constexpr int kVectorIconStepForward = 8;
inline constexpr int kVectorIconGoToEnd = 9;
inline constexpr int kVectorIconVolume = 14;
inline constexpr int kVectorIconCompare = 15;
inline constexpr int kVectorIconLoop = 16;
inline constexpr int kVectorIconSkipBack = 100;
inline constexpr int kVectorIconSkipForward = 101;
inline constexpr int kVectorIconPause = 102;

// One primitive of a shape; points are in -1..1 across the rectangle, y down.
struct IconPrimitive {
    int type = 0;  // 0 filled triangle, 1 filled rectangle (two corners), 2 polyline
    std::vector<ImVec2> points;
};
inline constexpr int kIconPrimitiveTriangle = 0;
inline constexpr int kIconPrimitiveRect = 1;
inline constexpr int kIconPrimitivePolyline = 2;

struct IconShapeData {
    std::vector<IconPrimitive> primitives;
    std::optional<std::string> text;  // drawn centred in the current font
};

// The shape of a kind; `on` picks the volume's sound arc over its strike.
IconShapeData IconShape(int kind, bool on);

// Draws IconShape(kind, on) stretched into min..max. The volume's strike line
// (kind 14 with `on` false) is drawn in `accent` when that is not 0. Shapes
// are written to `log` when it is not null.
void DrawVectorIconPrimitives(ImDrawList* draw_list, int kind, ImVec2 min, ImVec2 max, uint32_t color, float thickness,
                              bool on, uint32_t accent, GlyphShapes* log = nullptr);

// A transport icon with its state background: kind 7 is the round play
// button (the pause bars while active); other kinds sit on the icon-button
// state colours. `has_menu` adds the icon buttons' menu triangle.
void DrawVectorIcon(ImDrawList* draw_list, int kind, ImVec2 min, ImVec2 max, bool active, bool hovered, bool disabled,
                    bool has_menu, float scale, GlyphShapes* log = nullptr);

// An invisible button of `size` (a side not positive: a square of size's
// height when positive, else 34 x scale) showing the transport icon.
// Returns true when clicked; `log` receives what was drawn.
bool VectorIconButton(const char* id, int kind, ImVec2 size, bool active, bool has_menu, float scale,
                      GlyphShapes* log = nullptr);

// Kept for the timeline toolbar until it moves to the calls above: the round
// play button (`on` shows pause) without a disabled state or menu.
void DrawVectorIcon(ImDrawList* draw_list, int kind, const ImVec2& p0, const ImVec2& p1, bool on, bool hovered,
                    bool held, float scale);

// The loop glyph alone, in a colour, with a line thickness.
void DrawLoopGlyph(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float thickness);

// Three filled dots (radius max(round(1.6 s'), 1), round(5 s') apart) centred
// in the box.
void DrawEllipsisDots(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float scale);
