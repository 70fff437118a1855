/*
 * Guards each track's movie path with a mutex and stores the flag after it, so a reader that loads
 * the new flag finds the path already in place.
 */
#include "media/decode/track_movie_state.h"

std::string TrackMovieState::MoviePath(int track) const {
    std::lock_guard<std::mutex> lock(path_mutex);
    return track == 1 ? movie_path_b : movie_path_a;
}

void TrackMovieState::SetMovie(int track, bool showsMovie, const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(path_mutex);
        (track == 1 ? movie_path_b : movie_path_a) = path;
    }
    (track == 1 ? movie_b : movie_a).store(showsMovie);
}

TrackMovieState& TrackMovies() {
    static auto* const state = new TrackMovieState();
    return *state;
}
