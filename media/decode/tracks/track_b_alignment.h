#pragma once
// Which frame of track B goes with a frame of track A in A/B compare. With
// "Align Start Frames" on, both tracks show the same frame index; otherwise
// the tracks line up by the numbers their first frames carry (a shot numbered
// from 1001 against one numbered from 1011 is 10 frames apart). Main thread.
#include <cstdint>
#include <string>

// The number a clip's first frame carries: the start frame set on its row
// when 0 or more; else, for an image sequence (not a movie), the number in
// its first file's name when that is all digits and fits 32 bits; else the
// default start number. The same rule the playlist applies to its rows.
int32_t FirstFrameNumberOfClip(int32_t start_frame, bool is_movie, const std::string& number_text,
                               int32_t default_start);

// The first frame number of the row on screen; without one, of track A's
// clip (its movie, or the first file of its image sequence).
int32_t CurrentFirstFrameNumber();

// The first frame number of track B's clip: its movie path, else the first
// file of its image sequence; the start frame of the playlist row holding
// that path counts when there is one.
int32_t TrackBFirstFrameNumber();

// The offset to add to a frame index of track A to get track B's: 0 while
// "Align Start Frames" is on, else CurrentFirstFrameNumber() -
// TrackBFirstFrameNumber() limited to 32 bits. Worked out at most once per
// interface frame (every call when there is no interface).
int32_t CurrentFrameCached();

// Forgets this interface frame's offset, so the next CurrentFrameCached()
// works it out again: a row's start frame or the row on screen changed.
void InvalidateClipColorCache();

// Track B's frame index for track A's `frame_a`: frame_a + the offset,
// limited to 0 .. count_b - 1; 0 when count_b is not positive.
int32_t TrackBFrameFor(int32_t frame_a, int32_t count_b);
