#pragma once
// Where the clips of the edit fall on the edit band. Clips too narrow to see
// are grouped with the clips after them into one segment, so a long playlist
// never draws a band of slivers. Kept between interface frames and
// recomputed only when the model, the cache generation or the band's width
// (to the whole pixel) changes.
#include <cstdint>
#include <vector>

#include "playback/edit_model.h"

struct EditBandSegment {
    float left = 0.0f;   // offsets from the band's left edge
    float right = 0.0f;
    int32_t first_clip = 0;
    int32_t last_clip = 0;

    bool operator==(const EditBandSegment&) const = default;
};

class EditBandLayout {
public:
    // A segment narrower than this takes in the clips after it.
    static constexpr float kMinSegmentWidth = 3.0f;

    // True when the segments were recomputed. The model is known by its
    // revision.
    bool Update(const EditModel& model, int64_t cache_generation, float band_width);

    const std::vector<EditBandSegment>& Segments() const { return segments_; }

private:
    void Compute(const EditModel& model, float band_width);

    std::vector<EditBandSegment> segments_;
    bool computed_ = false;
    uint64_t model_revision_ = 0;
    int64_t cache_generation_ = 0;
    int64_t width_ = 0;
};
