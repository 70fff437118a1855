#pragma once
// The drop target that takes a playlist row dragged onto track B (track B's
// timeline row, B's side of the picture): while the row hovers, its zone is
// filled in B's colour with "Compare <name> as B" in the middle; on release
// the row is delivered. Main thread, inside the window that draws the zone.
#include <cstdint>

// Where a drop lands; carried as an int32 so other values read as "none".
enum RowDropZone : int32_t {
    kRowDropNone = 0,
    kRowDropTrackBRow = 1,
    kRowDropPictureB = 2,
};

struct RowDropResult {
    int32_t row = -1;      // the row dropped in this frame, -1 none
    bool hovered = false;  // a dragged row hovers the zone
};

// The dragged playlist row, or -1 while none is dragged.
int32_t DraggedPlaylistRowNow();

// `points` holds `count` (x, y) pairs in screen pixels; zone 0 does nothing.
RowDropResult PlaylistRowDropTarget(const char* id, float x0, float y0, float x1, float y1, int32_t zone,
                                    const float* points, int32_t count, float scale);
