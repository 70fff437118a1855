/*
 * Keeps each track's movie path and flag together with a change count that lets threads sleep
 * until something moves. A waiter reads the count, judges the state, then hands the count to
 * WaitForChange, so a change made in between ends the wait at once.
 */
#include "media/decode/tracks/track_movie_state.h"

std::string TrackMovieState::MoviePath(int track) const {
    std::lock_guard<std::mutex> lock(path_mutex);
    return track == 1 ? movie_path_b : movie_path_a;
}

void TrackMovieState::SetMovie(int track, bool showsMovie, const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        (track == 1 ? movie_path_b : movie_path_a) = path;
        // Stored before the count moves, so a thread the change wakes sees the flag too.
        (track == 1 ? movie_b : movie_a).store(showsMovie);
        ++changes_;
    }
    changed_.notify_all();
}

uint64_t TrackMovieState::Changes() const {
    std::lock_guard<std::mutex> lock(path_mutex);
    return changes_;
}

void TrackMovieState::WaitForChange(uint64_t seen, std::chrono::milliseconds most) const {
    std::unique_lock<std::mutex> lock(path_mutex);
    // With `seen` 4 and the count already at 5 this returns without sleeping; the test also sends
    // spurious wakes back to waiting.
    changed_.wait_for(lock, most, [&] { return changes_ != seen; });
}

void TrackMovieState::WakeWaiters() {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        // The count must move, since waiters ignore a notify that leaves it unchanged.
        ++changes_;
    }
    changed_.notify_all();
}

TrackMovieState& TrackMovies() {
    static auto* const state = new TrackMovieState();
    return *state;
}
