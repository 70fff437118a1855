#pragma once
// What the main loop's clock publishes for other threads: the playhead the
// audio callback follows, and the re-seek requests the film threads take.
#include <atomic>
#include <cstdint>

struct FilmThreadShared;
struct PlaybackAudioState;

// The published copies of the playhead. The audio callback reads the first
// four through PlaybackAudioState::PublishClock; the film threads read their
// dynamic targets and re-seek requests in `film`.
struct PlaybackOutlets {
    std::atomic<int32_t> audio_playhead{0};
    std::atomic<bool> playing{false};
    std::atomic<double> accumulator{0.0};
    std::atomic<float> fps{24.0f};
    std::atomic<bool> own_stall{false};
    // The stall flag the audio reads; `own_stall` until connected.
    std::atomic<bool>* video_stall = &own_stall;
    FilmThreadShared* film = nullptr;  // null: no film threads (tests, start-up)
};

// Once at start-up: hands the audio callback the outlets' clock and stall flag
// and points the re-seek requests at the film threads.
void ConnectPlaybackOutlets(PlaybackOutlets& outlets, PlaybackAudioState& audio, FilmThreadShared* film);

// Asks a track's film thread to seek to `frame` again (track 0 A, 1 B).
void RaiseReseekRequest(PlaybackOutlets& outlets, int track, int32_t frame);
