#pragma once
// The draw calls of vector glyphs, each also written to an optional list so
// that callers and tests can read the geometry and colours of a glyph without
// reading pixels.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

enum class GlyphShapeType {
    kTriangle,     // filled, three points
    kRectFilled,   // two corners
    kRectOutline,  // two corners, rounding and thickness
    kLine,         // two points and thickness
    kRing,         // stroked circle: centre, radius, thickness
    kDot,          // filled circle: centre, radius
    kBezier,       // cubic curve: four points and thickness
    kArc,          // stroked arc: centre, radius, two angles (in `angles`)
    kText,         // text at its top-left point, at `font_size`
};

struct GlyphShape {
    GlyphShapeType type = GlyphShapeType::kLine;
    std::vector<ImVec2> points;
    uint32_t colour = 0;
    float thickness = 0.0f;
    float radius = 0.0f;
    float rounding = 0.0f;
    int segments = 0;  // circles: 0 is the library's automatic count
    ImVec2 angles;     // arcs: from, to (radians)
    float font_size = 0.0f;
    std::string text;
};

using GlyphShapes = std::vector<GlyphShape>;

// Draws into `draw_list` (skipped when null) and appends each shape to `log`
// (skipped when null).
class GlyphPen {
public:
    GlyphPen(ImDrawList* draw_list, GlyphShapes* log) : draw_list_(draw_list), log_(log) {}

    void Triangle(ImVec2 a, ImVec2 b, ImVec2 c, uint32_t colour);
    void RectFilled(ImVec2 min, ImVec2 max, uint32_t colour, float rounding = 0.0f);
    void RectOutline(ImVec2 min, ImVec2 max, uint32_t colour, float rounding, float thickness);
    void Line(ImVec2 a, ImVec2 b, uint32_t colour, float thickness);
    void Ring(ImVec2 centre, float radius, uint32_t colour, float thickness);
    void Dot(ImVec2 centre, float radius, uint32_t colour, int segments = 0);
    void Bezier(ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, uint32_t colour, float thickness);
    void Arc(ImVec2 centre, float radius, float from, float to, uint32_t colour, float thickness);
    // `font` null means the current font.
    void Text(ImFont* font, float font_size, ImVec2 top_left, uint32_t colour, const char* text);

private:
    void Keep(GlyphShape shape);

    ImDrawList* draw_list_ = nullptr;
    GlyphShapes* log_ = nullptr;
};
