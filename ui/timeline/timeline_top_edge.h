#pragma once
// The timeline window's top edge, the split between the viewer and the
// timeline: dragging it up or down changes the window's height, kept in the
// interface layout file across runs. Main thread, inside the timeline window.
#include <nlohmann/json_fwd.hpp>

// The most of the window's work height the timeline may take.
inline constexpr float kTimelineMostShare = 0.75f;
// Lets the interface layout file keep the edge; before the file is read.
void InstallTimelineTopEdgeSettings();

// The height the edge was dragged to: `standard` plus what the drags added,
// kept between `least` (the level's floor for the full timeline) and
// `room` x 0.75 (`room`: the window's work height; 0 or less: no
// upper bound).
float TimelineHeightWithDrag(float standard, float room, float least);

// Gives the split `height` (its form changed): the drags' sum becomes what
// `standard` lacks of it; a drag under way goes on from there.
void SetTimelineKeptHeight(float height, float standard);

// The grip across the top of the current window: a 10-pixel band (x scale)
// with the up-down cursor; a drag moves the kept height by the pointer's
// travel. `thin`: a 3-pixel band, submitted before the one-line scrub row it
// lies on so that it wins the press there.
void DrawTimelineTopEdge(float ui_scale, bool thin = false);

// {"rect": [x0, y0, x1, y1] of the grip drawn in the last 4 frames or null,
//  "added": pixels the drags added, "dragging": bool}.
nlohmann::json TimelineTopEdgeJson();
