#pragma once
// The bar of a clip's frames held in the RAM cache: one cell per frame at its
// place on a strip, runs of neighbouring frames drawn as one rectangle so a
// clip of a hundred thousand frames costs a few rectangles. Main thread.
#include <cstdint>
#include <vector>

struct ImDrawList;

struct CacheStripSummary {
    int32_t place = 0;     // 0 not drawn, 1 under the ruler, 2 in a track row
    int64_t cells = 0;     // frames drawn
    int64_t skipped = 0;   // listed frames outside the clip or the strip
    float left_x = 0.0f;   // the leftmost cell's left edge
    float right_x = 0.0f;  // the rightmost cell's right edge
    float y0 = 0.0f, y1 = 0.0f;
    int64_t frame = -1;  // interface frame of the draw
    bool operator==(const CacheStripSummary&) const = default;
};

struct CacheBarPlace {
    float left = 0.0f, width = 0.0f, top = 0.0f, bottom = 0.0f;
    int64_t clip_frames = 0;  // the clip's own frame count
    int64_t count = 0;        // the timeline's frame count
    uint32_t colour = 0;
};

// Draws the listed frames f with 0 <= f < min(clip frames, count) from
// f / count x width + left to (f + 1) / count x width + left (`draw` may be
// null to measure only); the frames need not be sorted.
CacheStripSummary DrawCachedFramesBar(ImDrawList* draw, std::vector<int32_t> frames, const CacheBarPlace& place);

// Where a track's frames held in RAM are drawn: 2 on the track's own row
// (A/B on, the rows drawing their own strips), 1 on the range strip (track A
// with A/B off), 0 nowhere.
int32_t TrackCacheStripPlace(bool ab_on, int32_t track, bool per_row_strips);
