#pragma once
// Track A's playhead as the player's features move it: a seek publishes the
// frame to the sound before the film thread re-seeks, and the frames of the
// clip and of the row on screen that a seek is checked against.
#include <cstdint>
#include <optional>

struct PlaybackOutlets;

// The frames of the row on screen, as its clip probe measured them.
struct ShownRowFrames {
    int32_t first_frame_number = 0;  // the number the ruler shows for index 0
    int32_t frame_count = 0;
};

// Publishes `frame` to the audio playhead, then raises track A's re-seek.
void SeekTrackA(PlaybackOutlets& outlets, int32_t frame);

// Raises track A's re-seek to `playhead` only: the clock publishes it later.
void ReseekTrackA(PlaybackOutlets& outlets, int32_t playhead);

// The row on screen's frame numbering, `frame_count` being the frames its
// clip probe measured; none without a current row.
std::optional<ShownRowFrames> ShownRowFramesOf(int32_t frame_count);
