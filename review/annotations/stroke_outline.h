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
