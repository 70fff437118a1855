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
        if (track != 1) early_a_ = EarlyMovie{};
        ++changes_;
    }
    changed_.notify_all();
}

TrackMovieWish TrackMovieState::WishOf(int track) const {
    std::lock_guard<std::mutex> lock(path_mutex);
    TrackMovieWish wish;
    wish.movie = (track == 1 ? movie_b : movie_a).load();
    wish.path = track == 1 ? movie_path_b : movie_path_a;
    if (track != 1) wish.early = early_a_;
    return wish;
}

void TrackMovieState::SetEarlyMovieA(const EarlyMovie& early) {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        early_a_ = early;
        ++changes_;
    }
    changed_.notify_all();
}

EarlyMovie TrackMovieState::EarlyMovieA() const {
    std::lock_guard<std::mutex> lock(path_mutex);
    return early_a_;
}

void TrackMovieState::DropEarlyMovieA(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        if (early_a_.path.empty() || early_a_.path != path) return;
        early_a_ = EarlyMovie{};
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
    changed_.wait_for(lock, most, [&] { return changes_ != seen; });
}

void TrackMovieState::WakeWaiters() {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        ++changes_;
    }
    changed_.notify_all();
}

TrackMovieState& TrackMovies() {
    static auto* const state = new TrackMovieState();
    return *state;
}
