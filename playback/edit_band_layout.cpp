/*
 * Maps the edit's clips to segments of the band and keeps them for later frames. Update compares
 * its inputs with those of the last run and calls Compute on a difference; Segments then hands out
 * the result. The clips themselves are not compared, so a changed model needs a new revision to be
 * seen.
 */
#include "playback/edit_band_layout.h"

#include <cmath>

bool EditBandLayout::Update(const EditModel& model, int64_t cache_generation, float band_width) {
    const int64_t width = std::isfinite(band_width) ? std::llround(band_width) : 0;
    // The computed_ flag makes the first call compute even when the inputs equal the members' zero
    // defaults.
    if (computed_ && model.revision == model_revision_ && cache_generation == cache_generation_ && width == width_) {
        return false;
    }
    computed_ = true;
    model_revision_ = model.revision;
    cache_generation_ = cache_generation;
    width_ = width;
    Compute(model, band_width);
    return true;
}

void EditBandLayout::Compute(const EditModel& model, float band_width) {
    segments_.clear();
    // Written as a negation so that a NaN width also leaves the list empty.
    if (!(band_width > 0.0f) || model.total <= 0 || model.clips.empty()) return;
    const double scale = static_cast<double>(band_width) / static_cast<double>(model.total);
    const auto edge_at = [scale](int64_t position) { return static_cast<float>(static_cast<double>(position) * scale); };
    const int32_t count = static_cast<int32_t>(model.clips.size());
    for (int32_t first = 0; first < count;) {
        EditBandSegment segment;
        segment.first_clip = first;
        segment.last_clip = first;
        segment.left = edge_at(model.clips[static_cast<size_t>(first)].start);
        const auto clip_end = [&model](int32_t index) {
            const EditClip& clip = model.clips[static_cast<size_t>(index)];
            return clip.start + clip.edit_length;
        };
        segment.right = edge_at(clip_end(first));
        // With 200 positions on a band 100 wide, clips of 2 positions are 1 wide, so three of them
        // form a segment of 3.
        while (segment.right - segment.left < kMinSegmentWidth && segment.last_clip + 1 < count) {
            ++segment.last_clip;
            segment.right = edge_at(clip_end(segment.last_clip));
        }
        segments_.push_back(segment);
        first = segment.last_clip + 1;
    }
}
