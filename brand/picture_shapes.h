#pragma once
// Shape tests in unit coordinates (0..1, y down) for the pictures drawn at
// build time, and the painter that samples them into RGBA pixels.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace shapes {

struct Colour {
    float r, g, b;
};

// One layer: a shape and its colour; later layers cover earlier ones.
struct Layer {
    std::function<bool(float x, float y)> inside;
    Colour colour;
};

inline bool Disc(float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

inline bool Ring(float x, float y, float cx, float cy, float r, float half_width) {
    return std::fabs(std::hypot(x - cx, y - cy) - r) <= half_width;
}

inline bool Box(float x, float y, float left, float top, float right, float bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Inside the triangle (a, b, c), whichever way round it is given.
inline bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const auto side = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Within `half_width` of the segment from a to b (a stroke with round ends).
inline bool Stroke(float x, float y, float ax, float ay, float bx, float by, float half_width) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width;
}

// Part of a ring: the angles run clockwise on screen from +x, in degrees, from `from` to `to`.
inline bool Arc(float x, float y, float cx, float cy, float r, float half_width, float from, float to) {
    if (!Ring(x, y, cx, cy, r, half_width)) return false;
    float angle = std::atan2(y - cy, x - cx) * 57.29578f;
    while (angle < from) angle += 360.0f;
    while (angle >= from + 360.0f) angle -= 360.0f;
    return angle <= to;
}

// The outline of a box, `half_width` either side of its edges.
inline bool Frame(float x, float y, float left, float top, float right, float bottom, float half_width) {
    return Box(x, y, left - half_width, top - half_width, right + half_width, bottom + half_width) &&
           !Box(x, y, left + half_width, top + half_width, right - half_width, bottom - half_width);
}

// Paints `side` x `side` pixels, each sampled `samples` x `samples` times for smooth edges;
// uncovered pixels stay fully transparent.
inline std::vector<uint8_t> Paint(const std::vector<Layer>& layers, int side, int samples) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            float r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / samples) / side;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / samples) / side;
                    const Layer* top = nullptr;
                    for (const Layer& layer : layers)
                        if (layer.inside(x, y)) top = &layer;
                    if (top == nullptr) continue;
                    r += top->colour.r, g += top->colour.g, b += top->colour.b, covered += 1;
                }
            uint8_t* out = &rgba[(static_cast<std::size_t>(py) * side + px) * 4];
            if (covered > 0) {
                out[0] = static_cast<uint8_t>(std::lround(255.0f * r / covered));
                out[1] = static_cast<uint8_t>(std::lround(255.0f * g / covered));
                out[2] = static_cast<uint8_t>(std::lround(255.0f * b / covered));
            }
            out[3] = static_cast<uint8_t>(std::lround(255.0f * covered / static_cast<float>(samples * samples)));
        }
    return rgba;
}

}  // namespace shapes
