#pragma once
// The clips of an edit merged into spans wide enough to draw: many short clips
// over a narrow timeline would otherwise be slivers thinner than a pixel.
#include <cstdint>
#include <vector>

struct TimelineClipExtent {
    int64_t start = 0;   // first frame in the edit
    int64_t length = 0;  // frames
};

struct TimelineSpan {
    float start_x = 0.0f;
    float end_x = 0.0f;
    int32_t first_clip = 0;
    int32_t last_clip = 0;
};

// The edit's length is where its last-ending clip ends. A span takes clips
// until it is at least `minimum` wide; the last span reaches `width`, and a
// last span narrower than `minimum` joins the one before.
std::vector<TimelineSpan> MergeTimelineSegments(const std::vector<TimelineClipExtent>& clips, float width,
                                                float minimum);
