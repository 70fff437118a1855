/*
 * Wires the clock's atomics to the audio and film threads and posts re-seeks. After connecting,
 * video_stall points into `audio`, which must outlive its use.
 */
#include "playback/transport/playback_outlets.h"

#include "playback/audio/playback_audio.h"
#include "media/decode/film_threads/film_thread_shared.h"

void ConnectPlaybackOutlets(PlaybackOutlets& outlets, PlaybackAudioState& audio, FilmThreadShared* film) {
    outlets.film = film;
    outlets.video_stall = &audio.stalled;
    audio.PublishClock(&outlets.audio_playhead, &outlets.playing, &outlets.accumulator, &outlets.fps);
}

void RaiseReseekRequest(PlaybackOutlets& outlets, int track, int32_t frame) {
    if (outlets.film == nullptr) return;
    FilmTrackShared& shared = outlets.film->Track(track);
    // Target before flag, so a thread that sees the flag finds this frame or a newer one.
    shared.seek_target.store(frame);
    shared.seek_requested.store(true);
}
