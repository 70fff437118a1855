#pragma once
// The picture at the head of a notes card: the frame of the row's clip under
// the pointer, taken from the row's timeline thumbnails (layer 0). A frame not
// there yet is asked for once per run; a movie is sampled at about a hundred
// positions, never closer than 3 frames, so scrubbing a long clip asks for a
// bounded number of pictures. Main thread only.
#include <cstdint>
#include <functional>

#include "model/timeline_thumbnail.h"

class PlaylistManager;

// Requests of notes rows carry the row + this as their target.
inline constexpr int32_t kNotesRowThumbnailTarget = 300;

// Takes one request; false when no thumbnail maker runs.
using FrameThumbnailQueue = std::function<bool(TimelineThumbnailRequest&&)>;

// The frame a movie of `frame_count` frames is shown at for `frame`: snapped
// down to the sampling step, at most the last frame. Other clips keep it.
int32_t NotesRowThumbnailFrame(int32_t frame, bool movie, int32_t frame_count);

// The row's picture for `frame` (its own thumbnail when the frame has none
// yet; 0 for none), asking `queue` for a frame it has not asked for before.
uint32_t NotesRowThumbnailOf(PlaylistManager& playlist, int32_t row, int32_t frame, const FrameThumbnailQueue& queue);

// The same for the player's playlist, asking the timeline thumbnail thread.
uint32_t NotesRowThumbnail(int32_t row, int32_t frame);

// Frames the notes cards have asked for so far in this run.
int64_t NotesRowThumbnailRequests();
