#pragma once
// What a film thread does when a frame cannot be read: accept the clip's end,
// declare the clip shorter than its header once the same early end has been
// seen often enough, or try the frame again after a growing delay, with one
// warning when the trouble lasts. Pure; one state per track.
#include <cstdint>

struct FilmReadFailureState {
    int32_t attempts = 0;         // failures at `frame`; 0 when idle
    int32_t frame = -1;           // -1 when idle
    double first_failure = -1.0;  // seconds of the episode's first failure; -1 when idle
    double next_attempt = 0.0;    // seconds of the next try
    bool warned = false;          // the long-trouble warning was given this episode

    bool operator==(const FilmReadFailureState&) const = default;
};

struct FilmReadDecision {
    bool done = false;       // stop retrying: the clip's length is settled
    int32_t length = 0;      // the clip's length in frames from now on
    bool shortened = false;  // the clip ends early, at `length`
    bool warn = false;       // give the long-trouble warning now (once an episode)
    double delay = 0.0;      // seconds before the next attempt; 0 when done
};

// Early ends confirmed before a clip is taken as shorter, and with
// `confirm_more` (sources whose tail may still be arriving).
inline constexpr int32_t kEarlyEndConfirmations = 3;
inline constexpr int32_t kEarlyEndConfirmationsMore = 10;
// Seconds of trouble before the one warning.
inline constexpr double kUnreadableWarnAfterSeconds = 5.0;

// Decides after a failed read of `frame` of a clip announcing `announced`
// frames at time `now` (seconds, steady clock); `end_of_stream` when the
// decoder reported the stream's end rather than an error. Updates `state`.
FilmReadDecision DecideFilmReadFailure(FilmReadFailureState& state, bool end_of_stream, bool confirm_more,
                                       int32_t frame, int32_t announced, double now);
