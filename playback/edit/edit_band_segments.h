#pragma once
// Where the clips of the edit fall on the edit band. Clips too narrow to see
// are grouped with the clips after them into one segment, so a long playlist
// never draws a band of slivers. The band keeps its last list between
// interface frames and makes it again only when the edit was rebuilt or the
// band's width changed by a whole pixel.
#include <cstdint>
#include <vector>

#include "playback/edit/edit_model.h"

struct EditBandSegment {
    float left = 0.0f;  // offsets from the band's left edge
    float right = 0.0f;
    int32_t first_clip = 0;
    int32_t last_clip = 0;

    bool operator==(const EditBandSegment&) const = default;
};

// The clips' spans of MergeTimelineSegments: consecutive clips narrower than
// `min_width` together form one segment, the last segment reaches `width`, and
// a last segment still narrower than `min_width` joins the one before it.
std::vector<EditBandSegment> EditBandSegments(const EditTimeline& timeline, float width, float min_width);

class EditBandSegmentsCache {
public:
    // The segments for the edit known by `identity` (its build) at the width
    // rounded to a whole pixel.
    const std::vector<EditBandSegment>& Get(const EditTimeline& timeline, uint64_t identity, float width);

    const std::vector<EditBandSegment>& Segments() const { return segments_; }
    int64_t Recomputations() const { return recomputations_; }

private:
    std::vector<EditBandSegment> segments_;
    bool valid_ = false;
    uint64_t identity_ = 0;
    int64_t width_ = 0;
    int64_t recomputations_ = 0;
};
