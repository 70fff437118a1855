#pragma once
// Whether each track shows a movie, and which: the film threads of tracks A
// and B decode movies themselves, so the frame requests and the decode
// workers leave them alone. Written by the loading code, read by any thread.
#include <atomic>
#include <mutex>
#include <string>

struct TrackMovieState {
    std::atomic<bool> movie_a{false};
    std::atomic<bool> movie_b{false};
    std::atomic<bool> seek_pending_a{false};
    std::atomic<bool> seek_pending_b{false};
    std::atomic<bool> playing{false};

    // The movie paths, under `path_mutex` (copy them out, never hold it long).
    mutable std::mutex path_mutex;
    std::string movie_path_a;
    std::string movie_path_b;

    // A copy of a track's movie path taken under the mutex (track 1 is B).
    std::string MoviePath(int track) const;
    void SetMovie(int track, bool showsMovie, const std::string& path);
};

// The process's one record.
TrackMovieState& TrackMovies();
