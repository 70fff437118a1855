/*
 * Covers the wish to open a movie on track A early, before the switch to it is carried out.
 * EarlyMovieOfShownRow derives the path and start frame from the shown row, TrackMovieState holds
 * the wish, and DropUnclaimedEarlyClip removes it when no pending switch matches. Setting A's
 * actual movie ends the wish as well. An empty path means there is none.
 */
#include "app/clip_switch/early_shown_clip.h"

#include <gtest/gtest.h>

#include <string>

#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/playlist_item.h"

namespace {

// A duration of 0 stands for a length that is not known yet.
PlaylistItem MovieRow(const std::string& path, int32_t duration) {
    PlaylistItem row;
    row.path = path;
    row.is_video = true;
    row.duration = duration;
    return row;
}

TEST(EarlyShownClip, WishIsTheShownRowsMovieAtTheFrameTheSwitchShows) {
    PlaylistItem pictures = MovieRow("/shots/a.%04d.exr", 40);
    pictures.is_video = false;
    struct Case {
        const char* name;
        PlaylistItem row;
        bool track_shows_movie;
        int32_t playhead;
        EarlyMovie wanted;
    };
    // With 100 frames the playhead may be 0 to 99, so 42 stays and 100 becomes 0. With duration 0
    // there is no end to compare with, and 100 stays.
    const Case cases[] = {
        {"a movie from its start", MovieRow("/shots/a.mov", 100), false, 0, {"/shots/a.mov", 0}},
        {"the playhead kept inside the clip", MovieRow("/shots/a.mov", 100), false, 42, {"/shots/a.mov", 42}},
        {"a playhead past the clip starts it over", MovieRow("/shots/a.mov", 100), false, 100, {"/shots/a.mov", 0}},
        {"a length not probed yet keeps the playhead", MovieRow("/shots/a.mov", 0), false, 100, {"/shots/a.mov", 100}},
        {"pictures", pictures, false, 0, {}},
        {"a movie on screen keeps its decoder", MovieRow("/shots/a.mov", 100), true, 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const EarlyMovie wish = EarlyMovieOfShownRow(test.row, test.track_shows_movie, test.playhead);
        EXPECT_EQ(wish.path, test.wanted.path);
        EXPECT_EQ(wish.start, test.wanted.start);
    }
}

TEST(EarlyShownClip, OnlyThePendingSwitchToTheSameMovieKeepsTheEarlyClip) {
    struct Case {
        const char* name;
        int32_t switch_state;
        bool incoming_movie;
        std::string incoming_path;
        bool kept;
    };
    // The first case meets every condition: switch_state 2, an incoming movie and the same path.
    // Each later one breaks at least one of them.
    const Case cases[] = {
        {"its switch is pending", 2, true, "/shots/a.mov", true},
        {"no switch came (a failed or refused load)", 0, true, "/shots/a.mov", false},
        {"another row is being shown", 2, true, "/shots/b.mov", false},
        {"pictures are being shown", 2, false, "", false},
    };
    // DropUnclaimedEarlyClip is not handed a TrackMovieState, so the wish has to be set in the
    // process's own.
    TrackMovieState& movies = TrackMovies();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Comes before the wish is set, since setting A's movie ends an early wish.
        movies.SetMovie(0, false, "");
        movies.SetEarlyMovieA(EarlyMovie{"/shots/a.mov", 0});
        MainLoopState state;
        state.switch_state = test.switch_state;
        MediaSwitchState media;
        media.incoming.movie = test.incoming_movie;
        media.incoming.movie_path = test.incoming_path;
        DropUnclaimedEarlyClip(state, media);
        EXPECT_EQ(movies.EarlyMovieA().path, test.kept ? "/shots/a.mov" : "");
    }
    // Leaves no wish in the shared state for later tests, even if a case failed to drop it.
    movies.DropEarlyMovieA("/shots/a.mov");
}

TEST(EarlyShownClip, SettingTrackAsMovieEndsTheEarlyWish) {
    TrackMovieState movies;
    movies.SetEarlyMovieA(EarlyMovie{"/shots/a.mov", 3});
    movies.SetMovie(1, true, "/shots/b.mov");
    EXPECT_EQ(movies.WishOf(0).early.path, "/shots/a.mov") << "track B's movie is no swap of A";
    movies.SetMovie(0, true, "/shots/a.mov");
    const TrackMovieWish wish = movies.WishOf(0);
    EXPECT_TRUE(wish.movie);
    EXPECT_EQ(wish.path, "/shots/a.mov");
    EXPECT_EQ(wish.early.path, "");
}

}  // namespace
