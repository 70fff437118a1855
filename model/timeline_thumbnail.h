#pragma once
// Work for the timeline-strip thumbnail worker and the pictures it hands back.
// Plain values passed by copy or move through a lock-free queue.
#include <cstdint>
#include <string>
#include <vector>

#include "model/playlist_item.h"

// Width of every timeline thumbnail made from a float source.
inline constexpr int32_t kTimelineThumbnailWidth = 160;

struct TimelineThumbnailRequest {
    std::string path;      // the clip's media path (an image sequence's own path)
    int32_t track = 0;     // 0 track A, 1 track B
    int32_t frame = 0;     // counted from the clip's first frame
    // Non-zero for a movie; zero for an image sequence, whose frame file is
    // then looked up by index in the sequence's file list.
    int32_t movie = 0;
    int32_t layer = 0;     // the track's image layer when the request was made
    PlaylistItem item;     // snapshot of the row: its grade, spaces and CDL are applied
    int32_t row_index = -1;
    uint64_t generation = 0;   // the track's thumbnail generation at request time
    bool rerequested = false;  // the main loop asked for this frame again
};

struct TimelineThumbnailResult {
    std::string path;   // copied from the request
    int32_t track = 0;  // copied from the request
    int32_t frame = 0;  // copied from the request
    int32_t layer = 0;  // copied from the request
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;     // the graded thumbnail, RGBA8; empty when failed
    std::vector<float> kept_pixels;  // the ungraded picture, RGBA float
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    int32_t row_index = -1;          // copied from the request
    std::string source;              // the worker's own note of the decoded source
    bool failed = false;             // the frame could not be decoded
    bool failed_mark = false;        // set together with failed
    uint64_t generation = 0;         // copied from the request
    bool sequence_first_pass = false;
};

// A result for the request with every "copied from the request" member filled;
// sequence_first_pass is set for a first (not re-requested) image-sequence frame.
TimelineThumbnailResult TimelineThumbnailResultFor(const TimelineThumbnailRequest& request);

struct ThumbnailSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const ThumbnailSize&) const = default;
};

// The size a float source of the given size is scaled to: 160 wide and
// 160 x height / width high, at least 1. A source without area gives 0 x 0.
ThumbnailSize TimelineThumbnailSize(int32_t source_width, int32_t source_height);
