#pragma once
// The two frame numbers a burn-in shows: the frame in the row's own numbering
// and, for an image sequence, the number its file's name carries (they differ
// where a sequence has gaps or the row's start was set by hand).
#include <cstdint>

#include "media/readers/sequence_watcher.h"

struct BurnInFrameNumbers {
    int32_t frame = 0;       // the displayed frame: source frame + the row's first number
    int32_t file_frame = 0;  // the frame file's number; the displayed frame when there is none
};

// `files` is the track's frame file list (ignored for a movie).
BurnInFrameNumbers BurnInFrameNumbersFor(int32_t source_frame, int32_t first_number, bool movie,
                                         const SharedFileList& files);
