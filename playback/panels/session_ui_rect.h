#pragma once
// Where an interface item landed when it was last drawn: two corners in
// screen pixels and whether it was drawn at all. Panels return these in their
// output records so the caller and the automation status can tell where each
// item is without reading pixels.

struct SessionUiRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool drawn = false;

    bool operator==(const SessionUiRect&) const = default;
};

// A drawn rectangle from its two corners.
inline SessionUiRect DrawnUiRect(float x0, float y0, float x1, float y1) { return SessionUiRect{x0, y0, x1, y1, true}; }
