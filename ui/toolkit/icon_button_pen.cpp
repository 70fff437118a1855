/*
 * Sends each drawing call to two independent targets: the ImGui draw list as a real command, and
 * the log as a GlyphShape with the same geometry and colour. Either may be null, so a glyph can be
 * drawn without recording or recorded without a draw list. Shape fills in what the kinds share,
 * the method adds its own fields, and Keep appends, so the log holds the shapes in drawing order.
 * The pen owns neither target; both must outlive its calls.
 */
#include "ui/toolkit/icon_button_pen.h"

#include <utility>

namespace {
// Leaves thickness, radius, rounding, angles and text at their defaults; the calling method must
// set those its kind uses.
GlyphShape Shape(GlyphShapeType type, std::vector<ImVec2> points, uint32_t colour) {
    GlyphShape shape;
    shape.type = type;
    shape.points = std::move(points);
    shape.colour = colour;
    return shape;
}
}  // namespace

void GlyphPen::Keep(GlyphShape shape) {
    if (log_ != nullptr) log_->push_back(std::move(shape));
}

void GlyphPen::Triangle(ImVec2 a, ImVec2 b, ImVec2 c, uint32_t colour) {
    if (draw_list_ != nullptr) draw_list_->AddTriangleFilled(a, b, c, colour);
    if (log_ != nullptr) Keep(Shape(GlyphShapeType::kTriangle, {a, b, c}, colour));
}

void GlyphPen::RectFilled(ImVec2 min, ImVec2 max, uint32_t colour, float rounding) {
    if (draw_list_ != nullptr) draw_list_->AddRectFilled(min, max, colour, rounding);
    // Returning here avoids building the point vector, which allocates, when there is no log to
    // take it.
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kRectFilled, {min, max}, colour);
    shape.rounding = rounding;
    Keep(std::move(shape));
}

void GlyphPen::RectOutline(ImVec2 min, ImVec2 max, uint32_t colour, float rounding, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddRect(min, max, colour, rounding, 0, thickness);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kRectOutline, {min, max}, colour);
    shape.rounding = rounding;
    shape.thickness = thickness;
    Keep(std::move(shape));
}

void GlyphPen::Line(ImVec2 a, ImVec2 b, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddLine(a, b, colour, thickness);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kLine, {a, b}, colour);
    shape.thickness = thickness;
    Keep(std::move(shape));
}

void GlyphPen::Ring(ImVec2 centre, float radius, uint32_t colour, float thickness) {
    // The 0 lets the library choose the segment count from the radius.
    if (draw_list_ != nullptr) draw_list_->AddCircle(centre, radius, colour, 0, thickness);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kRing, {centre}, colour);
    shape.radius = radius;
    shape.thickness = thickness;
    Keep(std::move(shape));
}

void GlyphPen::Dot(ImVec2 centre, float radius, uint32_t colour, int segments) {
    if (draw_list_ != nullptr) draw_list_->AddCircleFilled(centre, radius, colour, segments);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kDot, {centre}, colour);
    shape.radius = radius;
    shape.segments = segments;
    Keep(std::move(shape));
}

void GlyphPen::Bezier(ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddBezierCubic(p0, p1, p2, p3, colour, thickness);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kBezier, {p0, p1, p2, p3}, colour);
    shape.thickness = thickness;
    Keep(std::move(shape));
}

void GlyphPen::Arc(ImVec2 centre, float radius, float from, float to, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) {
        // PathArcTo adds points to the draw list's pending path, and PathStroke draws and clears
        // it, so the two must stay together. The 0 flags leave the arc open.
        draw_list_->PathArcTo(centre, radius, from, to);
        draw_list_->PathStroke(colour, 0, thickness);
    }
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kArc, {centre}, colour);
    shape.radius = radius;
    shape.thickness = thickness;
    shape.angles = ImVec2(from, to);
    Keep(std::move(shape));
}

void GlyphPen::Text(ImFont* font, float font_size, ImVec2 top_left, uint32_t colour, const char* text) {
    if (draw_list_ != nullptr) draw_list_->AddText(font, font_size, top_left, colour, text);
    if (log_ == nullptr) return;
    GlyphShape shape = Shape(GlyphShapeType::kText, {top_left}, colour);
    shape.font_size = font_size;
    // A std::string must not be built from a null pointer, so null is logged as empty text. The
    // font itself is not recorded, only its size.
    shape.text = text != nullptr ? text : "";
    Keep(std::move(shape));
}
