#pragma once
// A drawing rendered on the processor into a coverage mask (how much of each
// pixel the stroke covers, 0..1, antialiased, with a soft band), and a mask
// laid over a float RGBA picture in a colour. No interface code here: the
// viewer turns masks into textures and the export canvas composites them.
#include <cstdint>
#include <vector>

#include "review/annotations/stroke_geometry.h"

struct CoverageMask {
    int32_t x = 0;  // target pixel of the top-left cell
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    std::vector<float> values;  // w x h, row by row
    bool Empty() const { return w < 1 || h < 1; }
};

// Most pixel visits one stroke may cost; a stroke above it is skipped with a
// log line instead of stalling the interface (a peer's 16000-point zigzag at
// the largest size would cost ten billion).
inline constexpr double kMaxStampedPixelsPerStroke = 64.0 * 1024.0 * 1024.0;

// A zeroed mask for the box (whole pixels around it), cut to the clip when the
// clip is not empty and to 16384 pixels a side. Boxes that are not finite or
// lie far outside any target give the empty mask.
CoverageMask MakeCoverageMask(const PixelBox& box, const PixelRect& clip);

void StampCapsule(CoverageMask& mask, PixelPoint a, PixelPoint b, float radius, float soft);
// One segment of a stroke whose width varies along it: stamps the box of its
// two ends grown by the larger radius and a pixel.
void StrokeSegmentBounds(CoverageMask& mask, PixelPoint a, PixelPoint b, float radius_a, float radius_b, float soft);
// Signed distance of `p` to the edge of the segment a -> b whose radius runs
// from radius_a to radius_b: positive inside. A segment without length is a
// disc of radius_a.
float SegmentCoverageDistance(PixelPoint p, PixelPoint a, PixelPoint b, float radius_a, float radius_b);
void StampRing(CoverageMask& mask, PixelPoint centre, float radius, float half_width, float soft);
void StampTriangle(CoverageMask& mask, PixelPoint tip, PixelPoint left, PixelPoint right, float soft);
void StampRectangleBand(CoverageMask& mask, const PixelBox& rect, float half_width, float soft);

// The stroke's coverage on the target (empty for text, for nothing to draw, for
// a stroke outside a non-empty clip, and for one too costly to draw).
CoverageMask RasterizeStrokeCoverage(const Stroke& stroke, const PictureMapping& mapping, const PixelRect& clip);

// Lays the mask over a straight (not premultiplied) float RGBA buffer.
void CompositeCoverage(float* rgba, int32_t width, int32_t height, const CoverageMask& mask, float red, float green,
                       float blue, float opacity);
