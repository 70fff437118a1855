/*
 * Asks the movie state first and turns to the frame list only when track A has no movie; an unset
 * snapshot hook counts as an empty list.
 */
#include "media/decode/decode_workers/frame_requests_clip.h"

#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_watcher.h"

std::string CurrentClipPath() {
    const TrackMovieState& movies = TrackMovies();
    if (movies.movie_a.load()) return movies.MoviePath(0);
    const auto hooks = CurrentSequenceWatchHooks();
    if (!hooks->track_a.snapshot) return std::string();
    const SharedFileList files = hooks->track_a.snapshot();
    return files && !files->empty() ? files->front() : std::string();
}
