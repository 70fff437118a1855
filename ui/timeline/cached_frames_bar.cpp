/*
 * Paints the cached frames of a clip as filled strips along a timeline, joining neighbouring
 * frames into one rectangle, and reports what it covered. The frame list is taken by value, so
 * sorting leaves the caller's list alone. With a null draw list the summary is still worked out.
 */
#include "ui/timeline/cached_frames_bar.h"

#include <algorithm>

#include <imgui.h>

CacheStripSummary DrawCachedFramesBar(ImDrawList* draw, std::vector<int32_t> frames, const CacheBarPlace& place) {
    CacheStripSummary summary;
    summary.y0 = place.top;
    summary.y1 = place.bottom;
    const int64_t limit = std::min(place.clip_frames, place.count);
    if (place.count <= 0 || place.width <= 0.0f) {
        summary.skipped = static_cast<int64_t>(frames.size());
        return summary;
    }
    // The cache lists its frames in order; only another order pays for a sort.
    if (!std::is_sorted(frames.begin(), frames.end())) std::sort(frames.begin(), frames.end());
    const float cell = place.width / static_cast<float>(place.count);
    const auto x_of = [&](int64_t f) { return place.left + static_cast<float>(f) * cell; };
    size_t i = 0;
    while (i < frames.size()) {
        const int64_t first = frames[i];
        // Frames before 0 or beyond the clip or timeline end are counted as skipped and never
        // start a run.
        if (first < 0 || first >= limit) {
            ++summary.skipped;
            ++i;
            continue;
        }
        // Accepting last + 1 or less also swallows duplicates: 3, 4, 4, 5, 9 becomes the runs 3-5
        // and 9, which is 4 cells.
        int64_t last = first;
        while (i + 1 < frames.size() && frames[i + 1] <= last + 1 && frames[i + 1] < limit) last = frames[++i];
        ++i;
        if (summary.cells == 0) summary.left_x = x_of(first);
        summary.right_x = x_of(last + 1);
        summary.cells += last - first + 1;
        if (draw != nullptr)
            draw->AddRectFilled(ImVec2(x_of(first), place.top), ImVec2(x_of(last + 1), place.bottom), place.colour);
    }
    // GetFrameCount needs a context; without one the summary reports 0.
    summary.frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    return summary;
}

int32_t TrackCacheStripPlace(bool ab_on, int32_t track, bool per_row_strips) {
    if (ab_on) return per_row_strips ? 2 : 0;
    return track == 0 ? 1 : 0;
}
