#pragma once
// A playlist row dropped on B's side of the viewer picture goes on track B
// ("picture_b"): B's side is the whole picture in the B view, nothing in the
// A view, and the part past the wipe line in the wipe view, for any wipe
// angle, flip and rotation. Main thread, while the viewer is drawn.
#include <cstdint>
#include <vector>

#include "review/annotations/wipe_divider.h"

struct MainLoopState;

struct ZonePoint {
    float x = 0.0f, y = 0.0f;
};

// The convex polygon cut to the half plane (points on its edge kept), in
// the polygon's winding.
std::vector<ZonePoint> ClipPolygonToHalfPlane(const std::vector<ZonePoint>& polygon, const HalfPlane& plane);

// The side of the wipe line at `threshold` that shows B (`keep_b`) or A.
HalfPlane WipeBSideHalfPlane(bool keep_b, float threshold, float angle, const PictureMapping& picture);

// B's side of the picture as a polygon in screen pixels: the picture's
// corners cut by the wipe line at `threshold` (2 for A alone, -1 for B alone).
std::vector<ZonePoint> PictureBSide(const PictureMapping& picture, float angle, float threshold);

// Draws the picture's drop zone while a row is dragged over B's side; the
// row dropped on it in this frame, or -1.
int32_t AcceptRowDropOnPicture(MainLoopState& state, float x, float y, float w, float h);
