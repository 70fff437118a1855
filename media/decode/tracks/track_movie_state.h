#pragma once
// Whether each track shows a movie, and which: the film threads of tracks A
// and B decode movies themselves, so the frame requests and the decode
// workers leave them alone. Written by the loading code, read by any thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

    // How many times either track's movie was set. A film thread with no
    // movie to show reads it before the wishes it judged, then sleeps until
    // it moves (or WakeWaiters, or `most` passes) rather than polling: an
    // idle player's film threads were most of its processor time.
    uint64_t Changes() const;
    void WaitForChange(uint64_t seen, std::chrono::milliseconds most) const;
    // Ends every such wait now (the program is stopping).
    void WakeWaiters();

private:
    mutable std::condition_variable changed_;
    uint64_t changes_ = 0;  // under path_mutex
};

// The process's one record.
TrackMovieState& TrackMovies();
