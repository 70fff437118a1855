#pragma once
// The timeline's track rows on the running player: each row's header (the
// track's switches, the graded track, track B's pin, replace and clear) and
// its lane, where track B's lane marks the frames the difference band found
// to differ and an empty B asks for a clip. Main thread.
#include <array>
#include <optional>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "ui/timeline/cached_frames_bar.h"

struct MainLoopState;
struct TimelinePanelHooks;

// Fills the panel's track_row hook; the rows act on `state`.
void ConnectTimelineTrackRows(MainLoopState& state, TimelinePanelHooks& hooks);

// "tracks" of the timeline's layout report: for each header drawn in the
// last 4 interface frames ("a", "b"), its overflowing controls, the
// rectangles of its controls ([x0, y0, x1, y1], null when not drawn), its
// rows and its "More" menu.
nlohmann::json TrackHeadersJson();

// The centre of a track's header (0 A, 1 B) drawn in the last 4 interface
// frames, where a drop "at" the track lands; empty when none is on screen.
std::optional<std::pair<float, float>> TrackHeaderCentre(int32_t track);
// The same header's box [x0, y0, x1, y1].
std::optional<std::array<float, 4>> TrackHeaderBox(int32_t track);

// The cache line a track's row drew along its top in the last 4 interface
// frames (comparing, each row has its own); not drawn otherwise.
CacheStripSummary TrackRowCacheLine(int32_t track);

// Where a track's row was drawn this interface frame (the track area's part
// of it, in window pixels); not valid before the row is drawn, outside the
// main viewport, or when the row is scrolled out of the area. A file dropped
// on row B goes on track B, on row A after the current row.
struct TrackRowRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool valid = false;
};
TrackRowRect TrackRowRectOf(int32_t track);
