#pragma once
// Icons drawn as vector shapes, so they stay sharp at every interface scale.
#include <cstdint>

struct ImDrawList;
struct ImVec2;

inline constexpr int kVectorIconPlayPause = 7;  // a filled disc with the play or pause glyph
inline constexpr int kVectorIconLoop = 16;      // the loop glyph

// Draws icon `kind` in the box p0..p1: `on` picks the pause glyph of the play
// disc; hovered and held shade it. Other kinds draw nothing.
void DrawVectorIcon(ImDrawList* draw_list, int kind, const ImVec2& p0, const ImVec2& p1, bool on, bool hovered,
                    bool held, float scale);

// The loop glyph alone, in a colour, with a line thickness.
void DrawLoopGlyph(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float thickness);

// Three filled dots (radius max(round(1.6 s'), 1), round(5 s') apart) centred
// in the box.
void DrawEllipsisDots(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float scale);
