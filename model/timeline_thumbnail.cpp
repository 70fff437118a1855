/*
 * Starts a result from its request's identifying members and works out the thumbnail's size at a
 * fixed width with the source's proportions.
 */
#include "model/timeline_thumbnail.h"

#include <algorithm>
#include <limits>

TimelineThumbnailResult TimelineThumbnailResultFor(const TimelineThumbnailRequest& request) {
    TimelineThumbnailResult result;
    result.path = request.path;
    result.track = request.track;
    result.frame = request.frame;
    result.layer = request.layer;
    result.row_index = request.row_index;
    result.generation = request.generation;
    // True only for an image sequence's frame that was not asked for again.
    result.sequence_first_pass = !request.rerequested && request.movie == 0;
    return result;
}

ThumbnailSize TimelineThumbnailSize(int32_t source_width, int32_t source_height) {
    if (source_width <= 0 || source_height <= 0) return {};
    // 64-bit so that a tall source cannot overflow the product.
    const int64_t height = int64_t{kTimelineThumbnailWidth} * source_height / source_width;
    // A very wide source divides down to 0 and is raised to one row; the upper bound keeps the
    // cast in range.
    const int64_t kept = std::clamp<int64_t>(height, 1, std::numeric_limits<int32_t>::max());
    return {kTimelineThumbnailWidth, static_cast<int32_t>(kept)};
}
