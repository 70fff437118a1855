#pragma once
// The starters of the timeline strips' background making: they hand a clip
// to the strip pool ("qj-pregen-job"), once per clip, track and layer, when
// the clip comes on screen on A or B, when a track's layer changes, and for
// the rows the pool's scheduler walks. Main thread.
#include <cstdint>
#include <string>

#include "media/readers/sequence_watcher.h"

struct IncomingMedia;

// A picture sequence on track A (track 0: `row` must be a playlist row) or
// on track B (track 1: keyed by its first file); does nothing for an empty
// list or a key started before.
void StartSequenceThumbnailPreGeneration(int32_t track, int32_t row, int32_t layer, SharedFileList files);
// A movie row; does nothing for a row that is not in the playlist.
void StartVideoThumbnailPreGeneration(int32_t row, int32_t layer, const std::string& path);
// Track B's movie: a new strip generation, graded as B is shown.
void StartTrackBThumbnailThread(const std::string& path);

// The starter for the clip just put on track A at row `row`.
void StartTrackAThumbnails(const IncomingMedia& media, int32_t row);
// The starter for what track B shows now (a movie at `movie_path`, or, when
// that is empty, the sequence of B's file list).
void StartTrackBThumbnails(const std::string& movie_path);
