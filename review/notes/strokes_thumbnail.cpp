/*
 * Redraws a picture's strokes inside a small rectangle. DrawStrokesThumbnail builds one Frame from
 * the rectangle and its mirroring, then goes through the strokes in order, so later ones are
 * painted over earlier ones. Stroke points are fractions of the picture, which Frame::At turns
 * into pixels, while stroke sizes shrink with the thumbnail's height. Brush strokes, arrows and
 * shapes are drawn here; text is handed to DrawTextStroke under a clip rectangle.
 */
#include "review/notes/strokes_thumbnail.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "review/annotations/paint_canvas.h"

namespace {

struct Frame {
    float x, y, w, h;
    bool flip_h, flip_v;

    // Mirrors before scaling. With x = 100, w = 200 and flip_h set, point.x = 0.25 becomes 100 +
    // 200 * 0.75 = 250.
    ImVec2 At(const StrokePoint& point) const {
        return ImVec2(x + w * (flip_h ? 1.0f - point.x : point.x), y + h * (flip_v ? 1.0f - point.y : point.y));
    }
};

uint32_t ColourOf(const Stroke& stroke) {
    return ImGui::GetColorU32(ImVec4(stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3]));
}

void DrawArrow(ImDrawList* draw, const Frame& frame, const Stroke& stroke, float thickness, uint32_t colour) {
    const ImVec2 a = frame.At(stroke.points.front()), b = frame.At(stroke.points.back());
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    // Steps back from the tip b against the arrow's direction, turned by the given radians; half a
    // radian to either side gives the head's rear corners.
    const auto back = [&](float length, float turn) {
        return ImVec2(b.x - length * std::cos(angle + turn), b.y - length * std::sin(angle + turn));
    };
    draw->AddTriangleFilled(b, back(2.5f * thickness, -0.5f), back(2.5f * thickness, 0.5f), colour);
    // The shaft stops one thickness short of the tip, so its blunt end stays inside the head. With
    // the ends no further apart than that it would point backwards, and it is left out.
    if (std::hypot(b.x - a.x, b.y - a.y) > thickness) draw->AddLine(a, back(thickness, 0.0f), colour, thickness);
}

void DrawShape(ImDrawList* draw, const Frame& frame, const Stroke& stroke, float thickness, uint32_t colour) {
    const ImVec2 a = frame.At(stroke.points.front()), b = frame.At(stroke.points.back());
    if (stroke.shape_type == 0) {
        // The second point may lie on either side of the first, and mirroring swaps sides too, so
        // the corners are sorted into top-left and bottom-right.
        draw->AddRect(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)), ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)),
                      colour, 0.0f, 0, thickness);
        return;
    }
    // Shape types other than 0 become a circle with a and b as the ends of its diameter: 30 pixels
    // apart in x and 40 in y give a radius of 25.
    draw->AddCircle(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), std::hypot(b.x - a.x, b.y - a.y) * 0.5f, colour, 0,
                    thickness);
}

}  // namespace

void DrawStrokesThumbnail(ImDrawList* draw, const std::vector<Stroke>& strokes, float x, float y, float w, float h,
                          bool flip_h, bool flip_v) {
    if (draw == nullptr || w <= 0.0f || h <= 0.0f) return;
    const Frame frame{x, y, w, h, flip_h, flip_v};
    const float k = h / 1080.0f;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty()) continue;
        const uint32_t colour = ColourOf(stroke);
        // A stroke of size 20 in a thumbnail 108 pixels high comes to 2 pixels; anything under 1
        // is raised to 1 so the line stays visible.
        const float thickness = std::max(1.0f, k * stroke.size);
        switch (stroke.type) {
            case kStrokeBrush: {
                std::vector<ImVec2> points;
                for (const StrokePoint& point : stroke.points) points.push_back(frame.At(point));
                draw->AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, thickness);
                break;
            }
            case kStrokeText:
                // Wrapped and kept on the picture as the viewer and the
                // exports lay it out; the clip holds a block taller than
                // the thumbnail to its box.
                draw->PushClipRect(ImVec2(x, y), ImVec2(x + w, y + h), true);
                DrawTextStroke(draw, stroke, PictureMapping{x, y, w, h, flip_h, flip_v, 0}, colour);
                draw->PopClipRect();
                break;
            case kStrokeArrow:
                if (stroke.points.size() >= 2) DrawArrow(draw, frame, stroke, thickness, colour);
                break;
            case kStrokeShape:
                if (stroke.points.size() >= 2) DrawShape(draw, frame, stroke, thickness, colour);
                break;
            default: break;
        }
    }
}
