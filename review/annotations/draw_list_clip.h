#pragma once
// Cutting what was drawn into the interface's draw list since a marker to a
// half-plane: each track's drawings show only on its side of the wipe divider.
#include <cstdint>

#include "review/annotations/wipe_divider.h"

struct ImDrawList;

// The draw list before a batch: its index count.
struct DrawListMarker {
    int32_t index_count = 0;
};
DrawListMarker MarkDrawList(const ImDrawList& list);

// Every triangle added since the marker is kept, dropped or cut to the
// half-plane (corners interpolated in position, texture and colour). Where a
// command's 16-bit indices have no room for new corners, a straddling
// triangle is kept whole when its centroid is inside and dropped otherwise.
void ClipDrawListToHalfPlane(ImDrawList& list, const DrawListMarker& marker, const HalfPlane& plane);
