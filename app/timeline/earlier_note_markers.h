#pragma once
// Markers on the timeline's strip at the frames that the earlier notes of the
// shot on screen point at, so a reviewer sees where the earlier versions were
// criticised before looking at the notes. Main thread.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"
#include "playback/timeline/strip_markers.h"

struct ImDrawList;

// The markers of the row on screen, or null: no row, its earlier notes not
// fetched or not shown, or none of them on an earlier version with a frame.
// Recomputed only when a new page arrived or the row's version changed.
const std::vector<FrameMarker>* EarlierNoteFramesForCurrentRow();

// Draws them on a strip showing `count` frames from `start`, `span` frames
// across `width` pixels from `left`; the boxes drawn are kept for the report.
// Returns whether a marker's tooltip was shown.
bool DrawEarlierMarksOnStrip(ImDrawList* draw, int32_t start, int32_t count, int32_t span, float left, float width,
                             float top, float bottom, bool tooltip_allowed);

// {"frame": interface frame of the last draw, "first_frame": the strip's first
// frame number, "frames": [...], "boxes": [[x0, y0, x1, y1], ...]}.
nlohmann::json EarlierNoteMarkersJson();

// The boxes of the last draw with the interface frame it happened in (-1
// never), for the timeline's layout report.
struct EarlierMarkBoxes {
    int64_t frame = -1;
    std::vector<ItemRect> boxes;
};
EarlierMarkBoxes EarlierNoteMarkBoxes();
