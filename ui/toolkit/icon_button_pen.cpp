#include "ui/toolkit/icon_button_pen.h"

#include <utility>

void GlyphPen::Keep(GlyphShape shape) {
    if (log_ != nullptr) log_->push_back(std::move(shape));
}

void GlyphPen::Triangle(ImVec2 a, ImVec2 b, ImVec2 c, uint32_t colour) {
    if (draw_list_ != nullptr) draw_list_->AddTriangleFilled(a, b, c, colour);
    Keep({.type = GlyphShapeType::kTriangle, .points = {a, b, c}, .colour = colour});
}

void GlyphPen::RectFilled(ImVec2 min, ImVec2 max, uint32_t colour, float rounding) {
    if (draw_list_ != nullptr) draw_list_->AddRectFilled(min, max, colour, rounding);
    Keep({.type = GlyphShapeType::kRectFilled, .points = {min, max}, .colour = colour, .rounding = rounding});
}

void GlyphPen::RectOutline(ImVec2 min, ImVec2 max, uint32_t colour, float rounding, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddRect(min, max, colour, rounding, 0, thickness);
    Keep({.type = GlyphShapeType::kRectOutline,
          .points = {min, max},
          .colour = colour,
          .thickness = thickness,
          .rounding = rounding});
}

void GlyphPen::Line(ImVec2 a, ImVec2 b, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddLine(a, b, colour, thickness);
    Keep({.type = GlyphShapeType::kLine, .points = {a, b}, .colour = colour, .thickness = thickness});
}

void GlyphPen::Ring(ImVec2 centre, float radius, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddCircle(centre, radius, colour, 0, thickness);
    Keep({.type = GlyphShapeType::kRing, .points = {centre}, .colour = colour, .thickness = thickness, .radius = radius});
}

void GlyphPen::Dot(ImVec2 centre, float radius, uint32_t colour, int segments) {
    if (draw_list_ != nullptr) draw_list_->AddCircleFilled(centre, radius, colour, segments);
    Keep({.type = GlyphShapeType::kDot, .points = {centre}, .colour = colour, .radius = radius, .segments = segments});
}

void GlyphPen::Bezier(ImVec2 p0, ImVec2 p1, ImVec2 p2, ImVec2 p3, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) draw_list_->AddBezierCubic(p0, p1, p2, p3, colour, thickness);
    Keep({.type = GlyphShapeType::kBezier, .points = {p0, p1, p2, p3}, .colour = colour, .thickness = thickness});
}

void GlyphPen::Arc(ImVec2 centre, float radius, float from, float to, uint32_t colour, float thickness) {
    if (draw_list_ != nullptr) {
        draw_list_->PathArcTo(centre, radius, from, to);
        draw_list_->PathStroke(colour, 0, thickness);
    }
    Keep({.type = GlyphShapeType::kArc,
          .points = {centre},
          .colour = colour,
          .thickness = thickness,
          .radius = radius,
          .angles = ImVec2(from, to)});
}

void GlyphPen::Text(ImFont* font, float font_size, ImVec2 top_left, uint32_t colour, const char* text) {
    if (draw_list_ != nullptr) draw_list_->AddText(font, font_size, top_left, colour, text);
    Keep({.type = GlyphShapeType::kText,
          .points = {top_left},
          .colour = colour,
          .font_size = font_size,
          .text = text != nullptr ? text : ""});
}
