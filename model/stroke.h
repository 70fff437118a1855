#pragma once
// One drawing on a frame: a brush line, a text box, an arrow or a shape.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One sample: position normalised to the picture (flips undone) and pen pressure.
struct StrokePoint {
    float x = 0.0f;
    float y = 0.0f;
    float pressure = 1.0f;  // 0.1 to 1; 1 where no pressure is known
};

// Who made a drawing.
struct AuthorStamp {
    std::string name;  // empty: unknown
    int32_t rgb = -1;  // 0xRRGGBB, or -1 for none
};

// `Stroke::type`.
enum StrokeKind : int32_t { kStrokeBrush = 0, kStrokeText = 1, kStrokeArrow = 2, kStrokeShape = 3 };

struct Stroke {
    std::vector<StrokePoint> points;
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};  // RGBA, alpha carries the opacity
    float size = 5.0f;                                   // plate units: the picture's larger side measures 800
    float feather = 0.0f;
    int32_t type = kStrokeBrush;
    int32_t shape_type = 0;  // 0 rectangle, 1 circle
    std::string text;
    int32_t font_idx = 1;
    bool is_bold = false;
    bool is_italic = false;
    int32_t alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified
    int32_t track = 0;      // 0 drawn on track A, 1 on track B
    std::string version;    // name of the clip shown on that track when drawn
    AuthorStamp author;
    int32_t hold = 1;       // frames on which it stays shown, its own included
    bool proposed = false;  // a guest's drawing waiting for the host's decision
};

// A stroke with no points in the default look: brush, size 5, no feather, font 1.
inline Stroke MakeDefaultStroke() { return Stroke{}; }

// Same drawing: points, look, text and track equal; holds equal or either 1;
// authors compared only when both have a name. `proposed` is not compared.
bool operator==(const StrokePoint& a, const StrokePoint& b);
bool operator==(const Stroke& a, const Stroke& b);
inline bool operator!=(const Stroke& a, const Stroke& b) { return !(a == b); }
