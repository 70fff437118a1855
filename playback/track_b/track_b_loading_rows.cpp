/*
 * Keeps track of which playlist row holds track B's clip. FollowTrackBClip does the search and
 * stores row and path together; ShownRowOfTrack just reads that result and checks it against the
 * playlist as it is now. Until the first search, B has no row.
 */
#include "playback/track_b/track_b_loading_rows.h"

#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"

namespace {

LocatedTrackBRow& Located() {
    static auto* const located = new LocatedTrackBRow();
    DOVRANE_MAIN_THREAD_STATIC(located);
    return *located;
}

std::string TrackBClipPath() {
    const TrackMovieState& tracks = TrackMovies();
    if (tracks.movie_b.load()) return tracks.MoviePath(1);
    return TrackClipFiles(1).FirstPath();
}

}  // namespace

void FollowTrackBClip() {
    // Kept between calls, so the row search can reuse its last result.
    static RowOfPathMemo memo;
    DOVRANE_MAIN_THREAD_STATIC(memo);
    const std::string path = TrackBClipPath();
    LocatedTrackBRow& located = Located();
    located.row = RowOfPathCached(memo, path, PlaylistRowCount());
    located.path = located.row >= 0 ? path : std::string();
}

int32_t ShownRowOfTrack(int track) {
    if (track == 0) return CurrentRowOnScreen();
    const LocatedTrackBRow& located = Located();
    // The playlist may have changed since the search: a stored row 4 in a list cut to 3 rows gives
    // -1, and a row that now holds another path does too.
    if (located.row < 0 || located.row >= PlaylistRowCount()) return -1;
    return PlaylistRowPath(located.row) == located.path ? located.row : -1;
}
