/*
 * Passes decoded sound to the track's ring, cutting off what lies before the seek target while
 * frames are being dropped.
 */
#include "media/decode/film_threads/film_audio_ring.h"

#include <algorithm>

#include "media/decode/film_threads/film_thread_shared.h"

void WriteTrackAudio(FilmTrackShared& track, const float* samples, int32_t count, int64_t position, double frame_rate) {
    if (samples == nullptr || count <= 0) return;
    int64_t first = 0;  // the first frame of the block that is written
    if (track.dropping_after_seek.load()) {
        const double rate = frame_rate > 0.0 ? frame_rate : 24.0;
        // Frame 48 at 24 fps is sample 96000: a block of 1024 at 95500 loses its first 500.
        const auto seek_sample = static_cast<int64_t>(track.seek_target.load() / rate * kAudioRingRate);
        if (position + count <= seek_sample) return;
        first = std::max<int64_t>(0, seek_sample - position);
    }
    track.audio_ring.Write(samples + first * 2, static_cast<int32_t>(count - first), position + first);
}

void ClearAudioRing(FilmTrackShared& track) { track.audio_ring.Clear(); }
