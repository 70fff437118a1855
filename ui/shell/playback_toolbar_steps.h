#pragma once
// Small pure pieces of the playback toolbar's controls that both the view and
// the actions behind it need: where a frame lies in the media's segments and
// the volume as a whole percentage.
#include <cstdint>
#include <vector>

// One segment of the media on screen: frames first .. end-1.
struct ToolbarSegment {
    int32_t first = 0;
    int32_t end = 0;  // exclusive
};

// The index of the first segment with first <= frame < end; -1 for an empty
// list; the last index when no segment holds the frame.
int32_t SegmentIndexOf(int32_t frame, const std::vector<ToolbarSegment>& segments);

// clamp(volume, 0, 1) x 100, rounded half away from zero.
int32_t VolumePercent(float volume);
