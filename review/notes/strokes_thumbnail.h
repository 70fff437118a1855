#pragma once
// A frame's drawings redrawn in miniature over a thumbnail, so a paint-over
// reads at a glance without the viewer. Main thread, while drawing.
#include <vector>

#include "model/stroke.h"

struct ImDrawList;

// Draws the strokes into the rectangle (x, y, w, h), their sizes as on a
// picture 1080 pixels high, mirrored as the row shows its picture.
void DrawStrokesThumbnail(ImDrawList* draw_list, const std::vector<Stroke>& strokes, float x, float y, float w, float h,
                          bool flip_h, bool flip_v);
