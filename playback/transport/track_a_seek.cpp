/*
 * Moves track A by posting re-seeks for track 0. Without film threads the request is dropped, but
 * SeekTrackA still moves the audio playhead.
 */
#include "playback/transport/track_a_seek.h"

#include <algorithm>

#include "playback/transport/playback_outlets.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/track_b_alignment.h"

void SeekTrackA(PlaybackOutlets& outlets, int32_t frame) {
    outlets.audio_playhead.store(frame);
    RaiseReseekRequest(outlets, 0, frame);
}

void ReseekTrackA(PlaybackOutlets& outlets, int32_t playhead) { RaiseReseekRequest(outlets, 0, playhead); }

std::optional<ShownRowFrames> ShownRowFramesOf(int32_t frame_count) {
    if (CurrentRowOnScreen() < 0) return std::nullopt;
    // A negative count becomes 0, so callers get an empty row instead of a negative length.
    return ShownRowFrames{CurrentFirstFrameNumber(), std::max(frame_count, 0)};
}
