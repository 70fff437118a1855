#pragma once
// Pointer samples turned into stroke points while the user draws: plate
// coordinates so smoothing looks the same at any zoom, the incremental
// smoothing of brush lines, straight segments, and the end point of arrows
// and shapes with their Shift constraints.
#include <vector>

#include "model/stroke.h"
#include "review/annotations/stroke_geometry.h"

struct CaptureState {
    PixelPoint p0, p1;  // two buffered plate positions, p1 the newer
    float pr0 = 1.0f, pr1 = 1.0f;
    int32_t n = 0;      // buffered samples 0..2; -1 while a straight segment is dragged
    int32_t count = 0;  // the stroke's point count after the last step
};

// (x, y) on the plate where the larger displayed side measures 800 units.
PixelPoint ToPlatePoint(float x, float y, float w, float h);
StrokePoint FromPlatePoint(PixelPoint plate, float w, float h, float pressure);
// True when the points lie half a displayed pixel apart or more.
bool MovedEnough(const StrokePoint& last, float x, float y, float w, float h);

void ResetCaptureState(CaptureState& state);
// Adds a sample to a brush line: the raw sample before it becomes the smoothed
// piece between the midpoints around it. A negative pressure means unknown.
void AppendStrokePoint(std::vector<StrokePoint>& points, CaptureState& state, float x, float y, float size, float w,
                       float h, float pressure);
// A straight segment from the last fixed point to the pointer.
void UpdateShapeEndPoint(std::vector<StrokePoint>& points, CaptureState& state, float x, float y, float pressure);
// The end point to store for an arrow or shape: Shift makes squares square on
// screen and snaps arrows to 45 degrees.
StrokePoint ConstrainShapeEndPoint(int32_t kind, int32_t shape_type, const StrokePoint& first, float x, float y,
                                   float w, float h, bool shift);

// A raw pen value (0..1) as a stored pressure, along the pen's response curve.
float PressureFromPen(float raw);
