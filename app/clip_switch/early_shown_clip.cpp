#include "app/clip_switch/early_shown_clip.h"

#include <limits>

#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/playlist_item.h"
#include "playlist/row_load_rules.h"

namespace {

constexpr int32_t kSwitchPendingForEarlyClip = 2;  // load state: replace the shown clip

}  // namespace

EarlyMovie EarlyMovieOfShownRow(const PlaylistItem& row, bool track_shows_movie, int32_t playhead) {
    if (!row.is_video || row.path.empty() || track_shows_movie) return {};
    // A load shows its row as a forced switch does. The row's length comes
    // with its probe, after this: until then the clip is taken to reach past
    // the playhead, as most do (the film thread keeps the frame inside it).
    StartFrameInputs inputs;
    inputs.force = true;
    inputs.playhead = playhead;
    inputs.row_frame_count = row.duration > 0 ? row.duration : std::numeric_limits<int32_t>::max();
    return EarlyMovie{row.path, ChooseStartFrame(inputs)};
}

void OpenShownRowEarly(const PlaylistItem& row) {
    TrackMovieState& movies = TrackMovies();
    const EarlyMovie early =
        EarlyMovieOfShownRow(row, movies.movie_a.load(), FilmThreads().Track(kFilmTrackA).dynamic_target.load());
    // A row that shows no movie ends what an earlier load opened early.
    if (early.path.empty()) {
        movies.DropEarlyMovieA(movies.EarlyMovieA().path);
        return;
    }
    movies.SetEarlyMovieA(early);
}

void DropUnclaimedEarlyClip(const MainLoopState& state, const MediaSwitchState& media) {
    TrackMovieState& movies = TrackMovies();
    const EarlyMovie early = movies.EarlyMovieA();
    if (early.path.empty()) return;
    const bool claimed = state.switch_state == kSwitchPendingForEarlyClip && media.incoming.movie &&
                         media.incoming.movie_path == early.path;
    if (!claimed) movies.DropEarlyMovieA(early.path);
}
