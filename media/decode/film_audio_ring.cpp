/*
 * Copies decoded stereo sound into a track's ring at absolute sample positions, and silences that
 * ring on request. Both functions hold the track's ring mutex while they touch the samples. After
 * a seek, sound from before the target is left out.
 */
#include "media/decode/film_audio_ring.h"

#include <algorithm>
#include <mutex>

#include "media/decode/film_thread_shared.h"

void FeedAudioRing(FilmTrackShared& track, const float* samples, int32_t count, int64_t position, double frame_rate) {
    if (samples == nullptr || count <= 0) return;
    int64_t first = 0;  // the first frame of the block that is written
    if (track.dropping_after_seek.load()) {
        const double rate = frame_rate > 0.0 ? frame_rate : 24.0;
        // Converts the target frame to a sample index: frame 48 at 24 fps is 2.0 seconds, times
        // kAudioRingRate.
        const auto seek_sample = static_cast<int64_t>(track.seek_target.load() / rate * kAudioRingRate);
        if (position + count <= seek_sample) return;
        // A block that straddles the target is cut: with the target at sample 96000, a block of
        // 1000 from 95500 is written from its frame 500 on.
        first = std::max<int64_t>(0, seek_sample - position);
    }
    std::lock_guard<std::mutex> lock(track.audio_ring_mutex);
    const auto ring_frames = static_cast<int64_t>(track.audio_ring.size() / 2);
    if (ring_frames == 0) return;
    for (int64_t i = first; i < count; ++i) {
        // The remainder of a negative position is negative in C++: -3 in a ring of 100 gives -3,
        // moved to slot 97.
        int64_t slot = (position + i) % ring_frames;
        if (slot < 0) slot += ring_frames;
        track.audio_ring[static_cast<size_t>(slot * 2)] = samples[i * 2];
        track.audio_ring[static_cast<size_t>(slot * 2 + 1)] = samples[i * 2 + 1];
    }
    track.audio_write_pos.store(position + count);
}

void ClearAudioRing(FilmTrackShared& track) {
    std::lock_guard<std::mutex> lock(track.audio_ring_mutex);
    std::fill(track.audio_ring.begin(), track.audio_ring.end(), 0.0f);
}
