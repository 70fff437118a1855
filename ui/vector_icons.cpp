/*
 * Draws button icons from small lists of triangles, rectangles and polylines instead of from a
 * font or an image. IconShape gives the shapes of a kind in units of half the box, with the middle
 * at 0,0 and y growing downwards. DrawVectorIconPrimitives scales them to pixels, and
 * DrawVectorIcon adds the background and the colours for the button's state. VectorIconButton
 * makes the clickable item first and then paints over its rectangle.
 */
#include "ui/vector_icons.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/kit_scale.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

// The first two are passed to ThemeStyleColorU32 and kStrike to ThemeColorU32, so the numbers
// belong to different lookups and cannot be swapped.
constexpr int kPlayFill = 12;
constexpr int kPlayGlyph = 13;
constexpr int kStrike = 89;
constexpr float kBase = 0.6f;  // the base size of the shapes
constexpr float kDefaultSide = 34.0f;

IconPrimitive Tri(ImVec2 a, ImVec2 b, ImVec2 c) { return {kIconPrimitiveTriangle, {a, b, c}}; }

void AddIconTriangle(std::vector<IconPrimitive>& shape, ImVec2 a, ImVec2 b, ImVec2 c) { shape.push_back(Tri(a, b, c)); }

// A vertical bar (the stop of "go to start", "step"): x is in units of the
// shapes' base size, and the bar spans 0.7 of it above and below the middle.
void AddIconBar(std::vector<IconPrimitive>& shape, float x) {
    // Only x and the 0.7 are scaled by kBase here; the triangles' coordinates are used as written.
    // An x of -0.8 becomes -0.48 and the ends become -0.42 and 0.42, level with the tall triangles
    // beside the bar.
    shape.push_back({kIconPrimitivePolyline, {{x * kBase, -0.7f * kBase}, {x * kBase, 0.7f * kBase}}});
}

IconPrimitive Rect(ImVec2 a, ImVec2 b) { return {kIconPrimitiveRect, {a, b}}; }
IconPrimitive Poly(std::vector<ImVec2> points) { return {kIconPrimitivePolyline, std::move(points)}; }

std::vector<IconPrimitive> VolumePrimitives(bool on) {
    std::vector<IconPrimitive> shape{Rect({-0.42f, -0.18f}, {-0.18f, 0.18f}),
                                     Tri({-0.18f, -0.18f}, {0.12f, -0.42f}, {0.12f, 0.42f}),
                                     Tri({-0.18f, -0.18f}, {-0.18f, 0.18f}, {0.12f, 0.42f})};
    if (on) {
        std::vector<ImVec2> arc;
        // Nine points from -0.7 to 0.7 radians make eight straight pieces. The middle one, at
        // angle 0, lies at x (0.55 + 0.1) * 0.6 = 0.39, clear of the cone's edge at 0.12.
        for (int i = 0; i <= 8; ++i) {
            const float a = static_cast<float>(i) * 0.175f - 0.7f;
            arc.emplace_back((0.55f * std::cos(a) + 0.1f) * kBase, 0.55f * std::sin(a) * kBase);
        }
        shape.push_back(Poly(std::move(arc)));
    } else {
        shape.push_back(Poly({{-0.36f, -0.36f}, {0.36f, 0.36f}}));  // the strike, always last
    }
    return shape;
}

}  // namespace

// `on` matters to the volume icon alone. An unknown kind gives no primitives and no text, so
// nothing is drawn for it. Coordinates should stay within -1 to 1, as the drawing does not clip to
// the box.
IconShapeData IconShape(int kind, bool on) {
    IconShapeData shape;
    auto& p = shape.primitives;
    switch (kind) {
        case kVectorIconGoToStart:
            AddIconBar(p, -0.8f);
            // The second triangle's tip touches the first one's base at 0.03, and with the bar at
            // -0.48 the whole icon spans -0.48 to 0.48.
            AddIconTriangle(p, {-0.42f, 0.0f}, {0.03f, -0.42f}, {0.03f, 0.42f});
            AddIconTriangle(p, {0.03f, 0.0f}, {0.48f, -0.42f}, {0.48f, 0.42f});
            break;
        case kVectorIconPlayBackwards: AddIconTriangle(p, {0.294f, -0.42f}, {0.294f, 0.42f}, {-0.441f, 0.0f}); break;
        case kVectorIconStepBack:
            AddIconTriangle(p, {-0.42f, 0.0f}, {0.12f, -0.42f}, {0.12f, 0.42f});
            AddIconBar(p, 0.5f);
            break;
        // Gives the play triangle alone; DrawVectorIcon asks for kVectorIconPause instead while
        // the button is active.
        case kVectorIconPlayPause: AddIconTriangle(p, {-0.294f, -0.42f}, {-0.294f, 0.42f}, {0.441f, 0.0f}); break;
        case kVectorIconStepForward:
            AddIconBar(p, -0.5f);
            AddIconTriangle(p, {0.42f, 0.0f}, {-0.12f, -0.42f}, {-0.12f, 0.42f});
            break;
        case kVectorIconGoToEnd:
            AddIconTriangle(p, {-0.03f, 0.0f}, {-0.48f, -0.42f}, {-0.48f, 0.42f});
            AddIconTriangle(p, {0.42f, 0.0f}, {-0.03f, -0.42f}, {-0.03f, 0.42f});
            AddIconBar(p, 0.8f);
            break;
        case kVectorIconVolume: p = VolumePrimitives(on); break;
        case kVectorIconCompare: shape.text = "A|B"; break;
        case kVectorIconLoop:
            // The second line and arrowhead are the first pair turned half a circle, with x and y
            // negated, so a change to one pair needs the same in the other. Each line ends at
            // 0.33, inside its arrowhead that starts at 0.22, which leaves no gap.
            p = {Poly({{-0.385f, -0.11f}, {-0.385f, -0.22f}, {0.33f, -0.22f}}),
                 Tri({0.495f, -0.22f}, {0.22f, -0.418f}, {0.22f, -0.022f}),
                 Poly({{0.385f, 0.11f}, {0.385f, 0.22f}, {-0.33f, 0.22f}}),
                 Tri({-0.495f, 0.22f}, {-0.22f, 0.022f}, {-0.22f, 0.418f})};
            break;
        case kVectorIconSkipBack:
            AddIconBar(p, -0.8f);
            AddIconTriangle(p, {-0.36f, 0.0f}, {-0.03f, -0.3f}, {-0.03f, 0.3f});
            // The shaft starts at -0.06, just inside the arrowhead's base at -0.03, so the two
            // join without a seam.
            p.push_back(Poly({{-0.06f, 0.0f}, {0.48f, 0.0f}}));
            break;
        case kVectorIconSkipForward:
            AddIconBar(p, 0.8f);
            AddIconTriangle(p, {0.36f, 0.0f}, {0.03f, -0.3f}, {0.03f, 0.3f});
            p.push_back(Poly({{0.06f, 0.0f}, {-0.48f, 0.0f}}));
            break;
        case kVectorIconPause:
            p = {Rect({-0.38f, -0.46f}, {-0.16f, 0.46f}), Rect({0.16f, -0.46f}, {0.38f, 0.46f})};
            break;
        default: break;
    }
    return shape;
}

// An `accent` of 0 means no accent, and the strike then takes `color`. `thickness` is in pixels
// and affects only polylines. A triangle without three points or a rectangle without two is
// skipped.
void DrawVectorIconPrimitives(ImDrawList* draw_list, int kind, ImVec2 min, ImVec2 max, uint32_t color, float thickness,
                              bool on, uint32_t accent, GlyphShapes* log) {
    const IconShapeData shape = IconShape(kind, on);
    GlyphPen pen(draw_list, log);
    const float hx = (max.x - min.x) / 2.0f;
    const float hy = (max.y - min.y) / 2.0f;
    const ImVec2 c((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
    // x and y scale separately, so a box that is not square stretches the shapes. In a box from 0
    // to 34, an x of -0.48 lands at 17 - 17 * 0.48 = 8.84.
    const auto map = [&](ImVec2 p) { return ImVec2(c.x + hx * p.x, c.y + hy * p.y); };
    const bool strike_in_accent = kind == kVectorIconVolume && !on && accent != 0;
    for (size_t i = 0; i < shape.primitives.size(); ++i) {
        const IconPrimitive& primitive = shape.primitives[i];
        const std::vector<ImVec2>& pts = primitive.points;
        const uint32_t colour = strike_in_accent && i + 1 == shape.primitives.size() ? accent : color;
        if (primitive.type == kIconPrimitiveTriangle && pts.size() == 3) {
            pen.Triangle(map(pts[0]), map(pts[1]), map(pts[2]), colour);
        } else if (primitive.type == kIconPrimitiveRect && pts.size() == 2) {
            pen.RectFilled(map(pts[0]), map(pts[1]), colour);
        } else if (primitive.type == kIconPrimitivePolyline) {
            for (size_t j = 1; j < pts.size(); ++j) pen.Line(map(pts[j - 1]), map(pts[j]), colour, thickness);
        }
    }
    // The current font needs a Dear ImGui context, while the shapes above do not ask for one here.
    // The letters follow the smaller half side, 20.4 pixels high in a 34 pixel square, and start
    // on whole pixels to stay sharp.
    if (shape.text && ImGui::GetCurrentContext() != nullptr) {
        ImFont* font = ImGui::GetFont();
        const float size = std::max(std::min(hy, hx) * 1.2f, 1.0f);
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, shape.text->c_str());
        const ImVec2 at(std::round(c.x - extent.x / 2.0f), std::round(c.y - extent.y / 2.0f));
        pen.Text(font, size, at, color, shape.text->c_str());
    }
}

// Play/pause is a filled disc with a glyph on it; the other kinds get a rounded background from
// ToggleColors. For play/pause, disabled wins over hovered when the fill's opacity is chosen.
void DrawVectorIcon(ImDrawList* draw_list, int kind, ImVec2 min, ImVec2 max, bool active, bool hovered, bool disabled,
                    bool has_menu, float scale, GlyphShapes* log) {
    const float l = kit::S1(scale);
    GlyphPen pen(draw_list, log);
    if (kind == kVectorIconPlayPause) {
        const ImVec2 c((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f);
        const float r = std::min(max.x - min.x, max.y - min.y) / 2.0f;
        const float fill_alpha = disabled ? 0.4f : hovered ? 0.88f : 1.0f;
        const uint32_t fill = ThemeStyleColorU32(kPlayFill, fill_alpha);
        const uint32_t glyph = ThemeStyleColorU32(kPlayGlyph, disabled ? 0.6f : 1.0f);
        pen.Dot(c, r, fill, 48);
        // The glyph is fitted to the square around the disc, not to the button, so a wide button
        // does not stretch it.
        DrawVectorIconPrimitives(draw_list, active ? kVectorIconPause : kVectorIconPlayPause, ImVec2(c.x - r, c.y - r),
                                 ImVec2(c.x + r, c.y + r), glyph, 1.0f, true, 0, log);
    } else {
        const ToggleColorSet colours = ToggleColors(active, hovered, disabled);
        pen.RectFilled(min, max, colours.background, 4.0f * l);
        if (colours.overlay != 0) pen.RectFilled(min, max, colours.overlay, 4.0f * l);
        // Active means sound on for the volume icon, so an inactive one shows the strike in the
        // accent colour. Other kinds show their state through the colours alone.
        DrawVectorIconPrimitives(draw_list, kind, min, max, colours.glyph, std::max(1.5f * l, 1.0f),
                                 kind != kVectorIconVolume || active, ThemeColorU32(kStrike), log);
    }
    // Comes last so that the menu mark lies over the background and the icon.
    if (has_menu) DrawIconMenuTriangle(pen, max, active, hovered, l);
}

bool VectorIconButton(const char* id, int kind, ImVec2 size, bool active, bool has_menu, float scale,
                      GlyphShapes* log) {
    const float s1 = kit::S1(scale);
    // A missing width or height makes the button square: 0 by 28 becomes 28 by 28, but 50 by 0
    // drops the 50 and takes the scaled default side. Dear ImGui asserts on an InvisibleButton
    // with a zero side.
    if (size.x <= 0.0f || size.y <= 0.0f) {
        const float side = size.y > 0.0f ? size.y : kDefaultSide * s1;
        size = ImVec2(side, side);
    }
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    // Read from the library's internal data for the last item, so no other item may be submitted
    // between the button and this line. The rectangle calls below rely on that too.
    const bool disabled = (GImGui->LastItemData.InFlags & ImGuiItemFlags_Disabled) != 0;
    DrawVectorIcon(ImGui::GetWindowDrawList(), kind, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), active, hovered,
                   disabled, has_menu, s1, log);
    return clicked;
}

void DrawVectorIcon(ImDrawList* draw_list, int kind, const ImVec2& p0, const ImVec2& p1, bool on, bool hovered,
                    bool /*held*/, float scale) {
    // Nine arguments select the longer overload above, so this does not call itself. The held
    // state changes nothing in the drawing.
    DrawVectorIcon(draw_list, kind, p0, p1, on, hovered, false, false, scale);
}

void DrawLoopGlyph(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float thickness) {
    DrawVectorIconPrimitives(draw_list, kVectorIconLoop, p0, p1, colour, thickness, true, 0);
}

void DrawEllipsisDots(ImDrawList* draw_list, const ImVec2& p0, const ImVec2& p1, uint32_t colour, float scale) {
    if (draw_list == nullptr) return;
    const float s = kit::S1(scale);
    // At a factor of 1 the radius rounds to 2 and the centres stand 5 pixels apart, 14 pixels
    // across in all. The lower limit keeps the dots visible at small scales.
    const float radius = std::max(std::round(1.6f * s), 1.0f);
    const float spacing = std::round(5.0f * s);
    const ImVec2 centre((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    for (int i = -1; i <= 1; ++i) {
        draw_list->AddCircleFilled(ImVec2(centre.x + spacing * static_cast<float>(i), centre.y), radius, colour, 12);
    }
}
