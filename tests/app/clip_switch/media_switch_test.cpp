#include "app/clip_switch/media_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/playback/playback_clock_step.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// One record for the whole program: building it allocates the audio rings.
FilmThreadShared& TestFilm() {
    static FilmThreadShared* film = new FilmThreadShared();
    film->Track(kFilmTrackA).seek_requested = false;
    film->Track(kFilmTrackB).seek_requested = false;
    return *film;
}

// The process's playlist holds the rows; what the swap asks of the tracks is
// counted, not done.
class MediaSwitchTest : public ::testing::Test {
protected:
    testsupport::TempDir appdata_;
    testsupport::ScopedEnv env_{"APPDATA", appdata_.Path().string()};

    MainLoopState state;
    MediaSwitchState media;
    PlaybackOutlets outlets;
    FilmThreadShared* film = &TestFilm();
    TrackBAtSwap track_b{true, ""};

    int clear_b_calls = 0;
    std::vector<int32_t> incoming_rows;

    void SetUp() override { outlets.film = film; }

    // One tick's swap, its asks taken as the player takes them.
    void Swap() {
        const MediaSwap swap = SwapMediaOnTrackA(state, media, outlets, track_b, 1.0);
        if (swap.clear_track_b) ++clear_b_calls;
        if (swap.swapped) incoming_rows.push_back(swap.row);
        ShowTrackAAloneWithoutCompare(state);
    }

    void TearDown() override {
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    // Rows "a.mov" and "b.mov", row 1 with its own frame rate choice and, when
    // `saved_view`, its own view.
    void FillPlaylist(bool saved_view) {
        Playlist().clear();
        Playlist().Append("a.mov");
        PlaylistItem b;
        b.path = "b.mov";
        b.target_fps_idx = 2;
        b.has_saved_settings = saved_view;
        b.fit_mode = false;
        b.zoom = 2.5f;
        Playlist().AppendRowAsIs(b);
        SetCurrentRowIndex(1);
    }

    // A clip was on screen with its own state when the row loader asked for row 1.
    void PrepareRowSwitch(bool saved_view = false) {
        FillPlaylist(saved_view);
        state.in_point = 10;
        state.out_point = 20;
        state.current_frame = 15;
        state.shown_frame_a = 15;
        state.shown_frame_b = 15;
        state.view.zoom = 3.0f;
        state.view.fit = false;
        state.ab_compare_on = true;
        state.edit_target = 1;
        state.playing = true;
        state.switch_state = 2;
        media.incoming.movie = true;
        media.incoming.movie_path = "b.mov";
    }
};

TEST_F(MediaSwitchTest, RowSwitchWaitsForItsProbeThenResetsPerClipState) {
    PrepareRowSwitch();
    state.switch_probe = true;  // the probe is still out
    Swap();
    EXPECT_EQ(state.switch_state, 2);
    EXPECT_EQ(state.in_point, 10);
    EXPECT_TRUE(incoming_rows.empty());

    state.switch_probe = false;  // it landed
    Swap();
    EXPECT_EQ(state.switch_state, 0);
    EXPECT_EQ(state.in_point, 0);
    EXPECT_EQ(state.out_point, -1);
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_EQ(state.shown_frame_a, -1);
    EXPECT_EQ(state.shown_frame_b, -1);
    EXPECT_EQ(state.view.zoom, 1.0f);
    EXPECT_TRUE(state.view.fit);
    EXPECT_FALSE(state.playing);
    EXPECT_FALSE(state.ab_compare_on);
    EXPECT_EQ(state.ab_view, 1);
    EXPECT_EQ(state.edit_target, 0);
    EXPECT_TRUE(state.awaiting_first_picture);
    EXPECT_EQ(media.fps_preset_index, 2);
    EXPECT_EQ(media.last_pinned_b_switch, "cleared");
    EXPECT_EQ(clear_b_calls, 1);
    EXPECT_EQ(incoming_rows, std::vector<int32_t>{1});
    EXPECT_TRUE(film->Track(kFilmTrackA).seek_requested.load());
    EXPECT_EQ(outlets.audio_playhead.load(), 0);

    // Done once: the next tick changes nothing.
    state.in_point = 4;
    Swap();
    EXPECT_EQ(state.in_point, 4);
    EXPECT_EQ(incoming_rows.size(), 1u);
}

TEST_F(MediaSwitchTest, ARowWithItsOwnViewKeepsItAndAnEmptyPlaylistFitsTheClip) {
    PrepareRowSwitch(true);
    Swap();
    EXPECT_FALSE(state.view.fit);
    EXPECT_EQ(state.view.zoom, 2.5f);

    PrepareRowSwitch();
    Playlist().clear();
    media.fps_preset_index = 3;
    Swap();
    EXPECT_TRUE(state.view.fit);
    EXPECT_EQ(state.view.zoom, 1.0f);
    EXPECT_EQ(media.fps_preset_index, 3) << "no row: the frame rate choice stays";
}

TEST_F(MediaSwitchTest, PinnedTrackBIsKept) {
    PrepareRowSwitch();
    media.keep_track_b = true;
    Swap();
    EXPECT_TRUE(state.ab_compare_on);
    EXPECT_EQ(state.edit_target, 1);
    EXPECT_EQ(media.last_pinned_b_switch, "kept");
    EXPECT_EQ(state.shown_frame_b, -1) << "B uploads again for the new clip";
    EXPECT_EQ(clear_b_calls, 0);
    EXPECT_FALSE(media.keep_track_b);
}

// The switch lets go of the B that was on when it was asked; one put on
// while the new clip loads is the user's choice for the new clip.
TEST_F(MediaSwitchTest, ABPutOnWhileTheClipLoadsIsKept) {
    track_b.source = "old_b.mov";
    PrepareRowSwitch();
    media.track_b_source_at_ask = "old_b.mov";
    Swap();
    EXPECT_EQ(media.last_pinned_b_switch, "cleared");
    EXPECT_EQ(clear_b_calls, 1);

    PrepareRowSwitch();
    track_b.source = "new_b.mov";
    Swap();
    EXPECT_EQ(media.last_pinned_b_switch, "kept");
    EXPECT_TRUE(state.ab_compare_on);
    EXPECT_EQ(clear_b_calls, 1);
}

TEST_F(MediaSwitchTest, WhetherTheNewClipPlays) {
    struct Case {
        const char* name;
        bool play_after_switch;
        bool transitioning;
        bool playlist_playback;
        bool playing_after;
        int32_t frame_after;
        std::optional<bool> commanded = std::nullopt;  // a script's play or pause while the switch waits
    };
    const Case cases[] = {
        {"an ordinary switch stops", false, false, false, false, 0},
        {"a launch with files asks to play", true, false, false, true, 0},
        {"a playlist transition in playlist playback goes on", false, true, true, true, 15},
        {"a transition without playlist playback stops", false, true, false, false, 15},
        {"a script's pause wins over the launch's start", true, false, false, false, 0, false},
        {"a script's play wins over the stop of an ordinary switch", false, false, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = MainLoopState{};
        PrepareRowSwitch();
        media.play_after_switch = c.play_after_switch;
        state.playlist_transitioning = c.transitioning;
        state.playlist_playback = c.playlist_playback;
        if (c.commanded) KeepCommandedPlayingThroughSwitch(state, media, *c.commanded);
        Swap();
        EXPECT_EQ(state.playing, c.playing_after);
        EXPECT_EQ(state.current_frame, c.frame_after);
        EXPECT_FALSE(media.play_after_switch);
    }
}

TEST(ViewportShownLine, TellsTheWholeMillisecondsOnceAfterASwitch) {
    EXPECT_EQ(ViewportShownLine(2.0, 2.2509, "decoded frame in cache"),
              "[Switch] viewport shown after 250 ms via decoded frame in cache");
    EXPECT_EQ(ViewportShownLine(0.0, 5.0, "3 s transition timeout"), "");
    MediaSwitchState media;
    media.switch_start_time = 1.0;
    LogViewportShown(media, 1.5, "fresh decode of the active clip");
    EXPECT_EQ(media.switch_start_time, 0.0);  // a second frame of the same switch logs nothing
}

}  // namespace
