#pragma once
// Which drawings a marquee rectangle or a lasso touches: each drawing's
// outline is sampled along the centre line of what is drawn (widths are
// ignored), and a drawing counts as soon as one sample lies inside.
#include <cstdint>
#include <vector>

#include "review/annotations/stroke_geometry.h"

// The points of the segment from `a` to `b` after `a`, at most `spacing`
// apart (a spacing below 0.5 counts as 0.5), the last one `b`: 1 to 4096.
void AppendSegmentSamples(std::vector<PixelPoint>& out, PixelPoint a, PixelPoint b, float spacing);

// Points along the drawing's outline on the target, at most `spacing` apart.
// A text drawing gives its box's edges and centre (`text_box` valid), a
// brush its stored points, others their placed shape.
std::vector<PixelPoint> SampleStrokeOutline(const Stroke& stroke, const PictureMapping& mapping, float spacing,
                                            const PixelBox* text_box);

// The text boxes are one per stroke index (a missing or null entry counts as none).
std::vector<int32_t> StrokesInRect(const std::vector<Stroke>& strokes, const PictureMapping& mapping,
                                   const std::vector<const PixelBox*>& text_boxes, const PixelBox& rect);
// By the even-odd rule; nothing for fewer than 3 corners.
std::vector<int32_t> StrokesInLasso(const std::vector<Stroke>& strokes, const PictureMapping& mapping,
                                    const std::vector<const PixelBox*>& text_boxes,
                                    const std::vector<PixelPoint>& polygon);

// One screen point of an outline as a drawing point of pressure 1: picture
// fractions of the mapping's rectangle (0 on an axis without size), flipped
// as the mapping is (the view's turn is not applied).
void AppendOutlinePoint(const PictureMapping& mapping, std::vector<StrokePoint>& out, PixelPoint point);

// The closed outline through the screen corners as drawing points of
// pressure 1, with sharp corners: it starts and ends in the middle of the
// first edge, and each corner is framed by points 0.2 % of the way to its
// neighbours. Fewer than two corners give nothing.
std::vector<StrokePoint> PolygonToStrokePoints(const std::vector<PixelPoint>& corners, const PlateRect& mapping);
