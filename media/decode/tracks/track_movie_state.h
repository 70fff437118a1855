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

// A movie track A's film thread may open early, before the track wants it: the
// clip a playlist load is going to show, known while the load still makes and files
// its other rows. Empty path: none.
struct EarlyMovie {
    std::string path;
    int32_t start = 0;  // the frame the switch will show first
};

// One look at what a track wants, taken under the paths' mutex so that a
// movie handed over from the early wish is never seen as neither.
struct TrackMovieWish {
    bool movie = false;
    std::string path;
    EarlyMovie early;  // track A only
};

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
    // Setting track A's movie (or none) ends its early wish: what the track
    // shows replaces whatever was opened early for it.
    void SetMovie(int track, bool showsMovie, const std::string& path);
    TrackMovieWish WishOf(int track) const;

    void SetEarlyMovieA(const EarlyMovie& early);
    EarlyMovie EarlyMovieA() const;
    // Drops the early wish when it is still for `path` (a newer one stays).
    void DropEarlyMovieA(const std::string& path);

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
    EarlyMovie early_a_;    // under path_mutex
};

// The process's one record.
TrackMovieState& TrackMovies();
