#pragma once
// A request for one frame's small picture from the timeline-strip thumbnail
// maker: a plain value passed by copy or move.
#include <cstdint>
#include <string>

#include "model/playlist_item.h"

struct TimelineThumbnailRequest {
    std::string path;   // the clip's media path (an image sequence's own path)
    int32_t track = 0;  // 0 track A, 1 track B
    int32_t frame = 0;  // counted from the clip's first frame
    // Non-zero for a movie; zero for an image sequence, whose frame file is
    // then looked up by index in the sequence's file list.
    int32_t movie = 0;
    int32_t layer = 0;  // the track's image layer when the request was made
    PlaylistItem item;  // snapshot of the row: its grade, spaces and CDL are applied
    int32_t row_index = -1;
    uint64_t generation = 0;   // the track's thumbnail generation at request time
    bool rerequested = false;  // the main loop asked for this frame again
};
