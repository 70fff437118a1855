#include "app/playback/playback_clock_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/playback/frame_pacing_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/playback/skip_tally_tick.h"
#include "media/cache/ram_cache_access.h"
#include "playback/transport/playback_health.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "playlist/playlist_manager.h"
#include "settings/playback_history_store.h"
#include "tests/support/temp_dir.h"

namespace playback_clock_step_test {

constexpr double kTick24 = 1.0 / 24.0;

// One record for the whole program: building it allocates the audio rings.
FilmThreadShared& TestFilm() {
    static FilmThreadShared* film = new FilmThreadShared();
    film->Track(kFilmTrackA).seek_requested = false;
    film->Track(kFilmTrackB).seek_requested = false;
    return *film;
}

// The RAM cache as the jump check asks it: everything or nothing held.
class FakeCache final : public RamCacheAccess {
public:
    bool holds_everything = false;
    bool HasFrameAtScale(const FrameID&, float) const override { return holds_everything; }
    bool ClaimReservation(const FrameID&, float) override { return false; }
    FrameDataPtr FindForRequest(const FrameID&) const override { return nullptr; }
};

// Drives the clock with a fake tick clock; every frame counts as shown as
// soon as the playhead lands on it, unless `pictures_arrive` is off.
class PlaybackClockStepTest : public ::testing::Test {
protected:
    testsupport::TempDir appdata_;
    testsupport::ScopedEnv env_{"APPDATA", appdata_.Path().string()};

    MainLoopState state;
    PlaybackClockStepState clock;
    PlaybackOutlets outlets;
    ClockTickFacts facts;
    FakeCache cache;
    DriverFollowHold follow_hold;
    StillHoldState still_hold;
    RangeEndHolds end_holds{follow_hold, false, still_hold, {}};
    std::vector<int32_t> loaded;  // the rows the range end moved on to
    int transition_timeouts = 0;
    double now = 100.0;
    int32_t interface_frame = 0;
    bool pictures_arrive = true;

    void SetUp() override {
        PlaybackLoopSettings() = {};  // one record per process: each case starts from the defaults
        facts.playable_count = 1000;
        facts.track_a_count = 1000;
        facts.metadata_a = true;
        facts.fps_preset_index = 1;  // 24 fps
        SetLoopMode(PlaybackLoopSettings(), kLoopOff);
        state.playing = true;
    }
    void TearDown() override {
        Playlist().clear();
        SetCurrentRowIndex(-1);
    }

    // `rows` rows in the process's playlist with `current` on screen, as the facts say.
    void FillPlaylist(int32_t rows, int32_t current) {
        Playlist().clear();
        for (int32_t row = 0; row < rows; ++row) Playlist().Append("/shots/s" + std::to_string(row) + ".mov");
        SetCurrentRowIndex(current);
        facts.playlist_rows = rows;
        facts.current_row = current;
    }

    void Tick(double delta) {
        now += delta;
        facts.tick_time = now;
        facts.tick_delta = delta;
        facts.interface_frame = ++interface_frame;
        if (GatePlaybackTick(state, clock, facts, outlets)) ++transition_timeouts;
        const int32_t row = StepPlaybackTick(state, clock, facts, outlets, false, end_holds);
        if (row >= 0) loaded.push_back(row);
        if (pictures_arrive) state.shown_frame_a = state.current_frame;
        PublishPlayheadAfterUpload(state, clock, facts, outlets, cache);
    }

    void RunFor(double seconds, double delta) {
        for (double t = 0.0; t < seconds; t += delta) Tick(delta);
    }

    // Ticks of one frame each; the playhead after every tick.
    std::vector<int32_t> FramesOverTicks(int ticks) {
        std::vector<int32_t> frames;
        for (int i = 0; i < ticks; ++i) {
            Tick(kTick24);
            frames.push_back(state.current_frame);
        }
        return frames;
    }
};

TEST_F(PlaybackClockStepTest, AdvancesWholeFramesAtTheRowsRate) {
    struct Case {
        int32_t preset;
        double custom;
        bool reverse;
        int32_t start;
        int32_t expected;
    };
    // 161 ticks of 1/64 s: 2.515625 s.
    const Case cases[] = {
        {1, 0.0, false, 0, 60},    // 24 fps
        {2, 0.0, false, 0, 62},    // 25 fps: 62.9 frames owed
        {9, 12.0, false, 0, 30},   // custom 12 fps
        {1, 0.0, true, 500, 440},  // 24 fps backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        state = MainLoopState{};
        clock = PlaybackClockStepState{};
        SetLoopMode(PlaybackLoopSettings(), kLoopOff);
        state.playing = true;
        state.reverse = c.reverse;
        state.current_frame = c.start;
        facts.fps_preset_index = c.preset;
        facts.custom_fps = c.custom;
        for (int i = 0; i < 161; ++i) Tick(1.0 / 64.0);
        EXPECT_EQ(state.current_frame, c.expected);
        EXPECT_TRUE(state.playing);
        EXPECT_EQ(outlets.audio_playhead.load(), c.expected);
        EXPECT_GT(clock.next_frame_due, now);
        EXPECT_LE(clock.next_frame_due, now + 1.0 / outlets.fps.load() + 1e-9);
    }
}

TEST_F(PlaybackClockStepTest, EachLoopModeAtTheRangeEnd) {
    struct Case {
        const char* name;
        int32_t mode;
        bool loop_toggle;
        bool reverse;
        int32_t start;
        std::vector<int32_t> frames;
        bool playing_after;
    };
    const Case cases[] = {
        {"off stops on the out point", kLoopOff, false, false, 19, {20, 20, 20}, false},
        {"off stops on the in point in reverse", kLoopOff, false, true, 11, {10, 10}, false},
        {"single video loops to the in point", kLoopSingleVideo, false, false, 19, {20, 10, 11}, true},
        {"single video loops to the out point in reverse", kLoopSingleVideo, false, true, 11, {10, 20, 19}, true},
        {"ping-pong turns at the out point", kLoopPingPong, false, false, 19, {20, 19, 18}, true},
        {"ping-pong turns at the in point", kLoopPingPong, false, true, 11, {10, 11, 12}, true},
        {"playlist mode without playlist playback loops the clip", kLoopPlaylist, false, false, 19, {20, 10, 11}, true},
        {"the loop toggle loops with mode off", kLoopOff, true, false, 19, {20, 10, 11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = MainLoopState{};
        clock = PlaybackClockStepState{};
        state.playing = true;
        SetLoopMode(PlaybackLoopSettings(), c.mode);
        state.reverse = c.reverse;
        state.in_point = 10;
        state.out_point = 20;
        state.current_frame = c.start;
        facts.loop_toggle = c.loop_toggle;
        EXPECT_EQ(FramesOverTicks(static_cast<int>(c.frames.size())), c.frames);
        EXPECT_EQ(state.playing, c.playing_after);
        if (!c.playing_after) {
            EXPECT_EQ(state.frame_time_accumulator, 0.0);
        }
    }
}

TEST_F(PlaybackClockStepTest, OutPointBeyondTheClipMeansTheLastFrame) {
    facts.playable_count = 30;
    facts.track_a_count = 30;
    state.out_point = 500;
    state.current_frame = 28;
    EXPECT_EQ(FramesOverTicks(3), (std::vector<int32_t>{29, 29, 29}));
    EXPECT_FALSE(state.playing);
}

TEST_F(PlaybackClockStepTest, SingleLoopOverAMovieSeeksAgainOnlyWhenItMust) {
    FilmThreadShared* film = &TestFilm();
    outlets.film = film;
    facts.playable_count = 10;
    facts.track_a_count = 10;
    facts.track_a_movie = true;
    facts.preload_all_to_ram = true;
    SetLoopMode(PlaybackLoopSettings(), kLoopSingleVideo);
    state.current_frame = 8;
    Tick(kTick24);  // 9: the jump check learns the playhead
    Tick(kTick24);  // wraps to 0: one frame on, no seek
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_FALSE(film->Track(kFilmTrackA).seek_requested.load());

    state.reverse = true;
    Tick(kTick24);  // backwards past the start: to the out point, with a seek
    EXPECT_EQ(state.current_frame, 9);
    EXPECT_TRUE(film->Track(kFilmTrackA).seek_requested.load());
    EXPECT_EQ(film->Track(kFilmTrackA).seek_target.load(), 9);
}

TEST_F(PlaybackClockStepTest, GateHoldsThePlayheadUntilTheLatchRisesOrThreeSecondsPass) {
    facts.metadata_a = false;
    RunFor(1.0, 1.0 / 64.0);
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_EQ(clock.gate_result, WaitForCacheGate::kWaiting);
    EXPECT_EQ(clock.next_frame_due, -1.0);
    EXPECT_EQ(state.frame_time_accumulator, 0.0);

    facts.metadata_a = true;  // the film thread opened the clip
    RunFor(0.5, 1.0 / 64.0);
    EXPECT_GT(state.current_frame, 5);

    // A clip that never opens: the gate gives up once after 3 s and play goes on.
    state.current_frame = 0;
    state.playing = false;
    Tick(kTick24);
    state.playing = true;
    facts.metadata_a = false;
    std::vector<int32_t> results;
    for (int i = 0; i < 24 * 4; ++i) {
        Tick(kTick24);
        results.push_back(clock.gate_result);
    }
    EXPECT_EQ(std::count(results.begin(), results.end(), WaitForCacheGate::kGaveUp), 1);
    EXPECT_GT(state.current_frame, 10);
}

TEST_F(PlaybackClockStepTest, AClipComingOnScreenHoldsThePlayheadUntilItsFirstPictureShows) {
    // Opened to play on a loaded machine: slow first turns, no picture of it on screen.
    state.awaiting_first_picture = true;
    state.shown_frame_a = -1;
    pictures_arrive = false;
    Tick(0.7);
    Tick(0.8);
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_EQ(clock.next_frame_due, -1.0);
    state.awaiting_first_picture = false;  // its first frame decoded; the upload comes after the clock's step
    Tick(0.9);
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_EQ(outlets.audio_playhead.load(), 0);
    EXPECT_TRUE(ClockWaits(clock));

    state.shown_frame_a = 0;  // on screen: playback starts from it
    pictures_arrive = true;
    Tick(1.2);  // the turn after its first present, which took 1.2 s
    EXPECT_EQ(state.current_frame, 0);
    EXPECT_EQ(FramesOverTicks(3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(ClockWaits(clock));

    // A clip whose pictures never come plays once the wait gives up, and the
    // same wait, still awaiting, does not start again.
    state = MainLoopState{};
    clock = PlaybackClockStepState{};
    state.playing = true;
    state.awaiting_first_picture = true;
    pictures_arrive = false;
    RunFor(4.5, kTick24);
    EXPECT_EQ(state.current_frame, 0);
    RunFor(1.0, kTick24);
    EXPECT_GT(state.current_frame, 5);
}

// The "dropped_frames" of "status": playing turns without the due frame on screen.
TEST_F(PlaybackClockStepTest, APlayheadHeldForItsFirstPictureDropsNoFrames) {
    ThePlaybackHealth() = PlaybackHealth();
    const auto dropped_after_turn = [&](double delta) {
        Tick(delta);
        UpdatePlaybackHealthAtFrameEnd(state, ClipFacts{}, clock, FramePacingState{});
        nlohmann::json playback;
        WritePlaybackHealthKeys(ThePlaybackHealth(), now, playback);
        return playback["dropped_frames"].get<int64_t>();
    };
    // Opened to play on a loaded machine: slow first turns, then decoded but not yet on screen.
    state.awaiting_first_picture = true;
    state.shown_frame_a = -1;
    pictures_arrive = false;
    EXPECT_EQ(dropped_after_turn(0.7), 0);
    EXPECT_EQ(dropped_after_turn(0.8), 0);
    state.awaiting_first_picture = false;
    EXPECT_EQ(dropped_after_turn(0.9), 0);

    state.shown_frame_a = 0;
    pictures_arrive = true;
    for (int turn = 0; turn < 4; ++turn) EXPECT_EQ(dropped_after_turn(kTick24), 0) << "turn " << turn;
    // Played frames that never reach the screen still count, one a turn.
    pictures_arrive = false;
    EXPECT_EQ(dropped_after_turn(kTick24), 1);
    EXPECT_EQ(dropped_after_turn(kTick24), 2);
}

TEST_F(PlaybackClockStepTest, PendingRowSwitchKeepsPlayWaiting) {
    state.switch_state = 2;
    state.switch_probe = true;
    RunFor(0.5, kTick24);
    EXPECT_EQ(state.current_frame, 0);
    state.switch_probe = false;
    RunFor(0.5, kTick24);
    EXPECT_GT(state.current_frame, 5);
}

TEST_F(PlaybackClockStepTest, PlaylistPlaybackAtTheLastRow) {
    FillPlaylist(3, 2);
    facts.playable_count = 10;
    facts.track_a_count = 10;
    state.playlist_playback = true;
    state.current_frame = 8;

    SetLoopMode(PlaybackLoopSettings(), kLoopPlaylist);
    EXPECT_EQ(FramesOverTicks(2), (std::vector<int32_t>{9, 9}));
    EXPECT_EQ(loaded, std::vector<int32_t>{0});  // wraps to the first row, once
    EXPECT_EQ(clock.shot_wait.last_end, "advance");

    loaded.clear();
    SetLoopMode(PlaybackLoopSettings(), kLoopOff);
    state.current_frame = 8;
    FramesOverTicks(3);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.current_frame, 9);
}

TEST_F(PlaybackClockStepTest, ShotThatMissedFramesIsReplayedBeforeThePlaylistMovesOn) {
    FillPlaylist(2, 0);
    facts.playable_count = 5;
    facts.track_a_count = 5;
    state.playlist_playback = true;
    state.current_frame = 4;
    clock.shot_wait.missed_this_pass = 2;  // the pass so far missed two frames
    Tick(kTick24);
    EXPECT_EQ(state.current_frame, 0);  // replayed
    EXPECT_EQ(clock.shot_wait.last_end, "loop");
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(state.playing);
}

// A sequence's playhead reaches the playback history every two seconds; a
// movie's is not noted by the clock.
TEST_F(PlaybackClockStepTest, PlayingSequenceNotesItsPositionInTheHistory) {
    for (const bool movie : {false, true}) {
        SCOPED_TRACE(movie ? "movie" : "sequence");
        const std::string path = movie ? "/shots/history.mov" : "/shots/history.0001.exr";
        FillPlaylist(1, 0);
        facts.current_row_path = path;
        facts.track_a_movie = movie;
        clock = PlaybackClockStepState{};
        RunFor(2.5, kTick24);
        PlaybackHistoryEntry entry;
        EXPECT_EQ(SharedPlaybackHistory().Find(path, entry), !movie);
        if (!movie) {
            EXPECT_EQ(entry.total_frames, facts.track_a_count);
            EXPECT_GT(entry.playhead, 24);
        }
    }
}

TEST(PingPong, TurnsAndOneFrameRanges) {
    bool reverse = false;
    EXPECT_EQ(PingPongTurn(10, 20, reverse), 19);
    EXPECT_TRUE(reverse);
    EXPECT_EQ(PingPongTurn(10, 20, reverse), 11);
    EXPECT_FALSE(reverse);
    EXPECT_EQ(PingPongTurn(5, 5, reverse), 5);
    EXPECT_FALSE(reverse);
}

TEST(PlaybackAdvance, OneToSixtyFramesInPlayDirection) {
    EXPECT_TRUE(WithinPlayAhead(11, 10, 100, false));
    EXPECT_TRUE(WithinPlayAhead(70, 10, 100, false));
    EXPECT_FALSE(WithinPlayAhead(71, 10, 100, false));
    EXPECT_FALSE(WithinPlayAhead(9, 10, 100, false));
    EXPECT_TRUE(WithinPlayAhead(0, 99, 100, false));   // a wrap
    EXPECT_TRUE(WithinPlayAhead(3, 98, 100, false));   // 5 frames on across the end
    EXPECT_FALSE(WithinPlayAhead(98, 3, 100, false));  // 95 on: a jump
    EXPECT_TRUE(WithinPlayAhead(9, 10, 100, true));
    EXPECT_FALSE(WithinPlayAhead(9, -1, 100, false));
    EXPECT_FALSE(WithinPlayAhead(9, 10, 0, true));
}

TEST_F(PlaybackClockStepTest, JumpsOfAMovieTrackSeekAgain) {
    FilmThreadShared* film = &TestFilm();
    outlets.film = film;
    facts.track_a_movie = true;
    std::atomic<bool>& requested = film->Track(kFilmTrackA).seek_requested;
    state.current_frame = 100;
    Tick(kTick24);  // 101
    requested = false;
    Tick(kTick24);  // 102: playback
    EXPECT_FALSE(requested.load());

    state.current_frame += 61;
    Tick(kTick24);
    EXPECT_TRUE(requested.load());
    requested = false;

    state.current_frame -= 5;  // backwards while playing forward
    Tick(kTick24);
    EXPECT_TRUE(requested.load());
    requested = false;

    // Scrubbing onto a cached frame needs no seek.
    state.playing = false;
    facts.scrubbing = true;
    cache.holds_everything = true;
    state.current_frame = 400;
    Tick(kTick24);
    EXPECT_FALSE(requested.load());
    // Letting go of the scrub seeks the film thread to where it stopped.
    facts.scrubbing = false;
    facts.primary_released = true;
    Tick(kTick24);
    EXPECT_TRUE(requested.load());
    EXPECT_EQ(film->Track(kFilmTrackA).seek_target.load(), 400);
}

TEST_F(PlaybackClockStepTest, TransitionIsReleasedAfterThreeSeconds) {
    state.playing = false;
    state.playlist_transitioning = true;
    state.awaiting_first_picture = true;
    RunFor(2.9, 0.1);
    EXPECT_TRUE(state.playlist_transitioning);
    RunFor(0.5, 0.1);
    EXPECT_FALSE(state.playlist_transitioning);
    EXPECT_FALSE(state.awaiting_first_picture);
    EXPECT_EQ(transition_timeouts, 1);  // the switch is logged as shown once
}

// While the Steps grid plays, a late tick steps one frame and banks at most
// one frame's time instead of catching up.
TEST_F(PlaybackClockStepTest, StepsGridStepsOneFrameATick) {
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "viewer");
        state.current_frame = 0;
        state.frame_time_accumulator = 0.0;
        clock = PlaybackClockStepState{};
        facts.one_step_a_tick = grid;
        Tick(kTick24);
        Tick(3.5 * kTick24);
        EXPECT_EQ(state.current_frame, grid ? 2 : 4);
        EXPECT_LE(state.frame_time_accumulator, grid ? kTick24 + 1e-9 : kTick24);
    }
}

// At the range end a following seat waits briefly for its driver and a
// still picture under continuous playback shows for its seconds, before the
// playlist moves on.
TEST_F(PlaybackClockStepTest, RangeEndHoldsKeepThePlayheadBeforeTheNextRow) {
    struct Case {
        const char* what;
        bool following;
        bool still;
        double held_for;
    };
    const Case cases[] = {
        {"following the driver", true, false, kDriverHoldSeconds},
        {"a still picture", false, true, 1.0},
        {"neither", false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillPlaylist(2, 0);
        facts.playable_count = 1;
        facts.track_a_count = 1;
        state = MainLoopState{};
        state.playing = true;
        state.playlist_playback = true;
        clock = PlaybackClockStepState{};
        follow_hold = DriverFollowHold{};
        still_hold = StillHoldState{};
        loaded.clear();
        end_holds.following = c.following;
        end_holds.still_inputs.still = c.still;
        end_holds.still_inputs.continuous = true;
        end_holds.still_inputs.still_seconds = 1;
        end_holds.still_inputs.row = 0;

        const double start = now;
        while (loaded.empty() && now - start < 3.0) Tick(kTick24);
        ASSERT_EQ(loaded, std::vector<int32_t>{1});
        EXPECT_NEAR(now - start, c.held_for, 2.5 * kTick24);
        EXPECT_EQ(state.current_frame, 0);
    }
}

}  // namespace playback_clock_step_test
