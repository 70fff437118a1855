/*
 * Works out, once per tick of the main loop, what the rest of the loop needs to know about the
 * clips on both tracks, and checks each step by itself. Track facts come first, since the in and
 * out points, the keep plan and the cache hints all read counts or paths from them. The loop's
 * state and the facts are passed from call to call, so several tests repeat a call to see what is
 * carried over. The cache tests read the cache's ranking and its context generation through a
 * probe. Some tests also use the process-wide playlist, position history and film thread state.
 */
#include "app/shared_state/clip_facts.h"

#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/media_switch.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/transport/playback_outlets.h"
#include "playback/transport/loop_settings.h"
#include "playlist/playlist_manager.h"
#include "settings/playback_history_store.h"
#include "tests/media/cache/ram_cache_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Leaves the movie fields as they are, so the source counts as a picture sequence known by its
// first file.
TrackSource Sequence(const std::string& first_file, int32_t count) {
    TrackSource source;
    source.first_file = first_file;
    source.sequence_count = count;
    return source;
}

TrackSource Movie(const std::string& path, int32_t count) {
    TrackSource source;
    source.is_movie = true;
    source.movie_path = path;
    source.movie_frame_count = count;
    return source;
}

// An in or out frame of -1 means the point is not set, which is also the default here.
PlaylistItem Row(const std::string& path, int32_t duration, int32_t in_frame = -1, int32_t out_frame = -1) {
    PlaylistItem row;
    row.path = path;
    row.duration = duration;
    row.in_frame = in_frame;
    row.out_frame = out_frame;
    return row;
}

TEST(ClipFactsTest, CountsAndPathsOfBothTracks) {
    ClipFacts facts;
    EstablishTrackFacts(Movie("C:/Shots/A.mov", 100), Sequence("D:/b/B.0001.exr", 150), true, "", facts);
    EXPECT_EQ(facts.frame_count_a, 100);
    EXPECT_EQ(facts.frame_count_b, 150);
    EXPECT_EQ(facts.playable_count, 150u);  // compare on: the longer track
    EXPECT_EQ(facts.cache_path_a, "C:/Shots/A.mov");
    // Track B's path carries a prefix, so the same sequence on both tracks gets two different
    // cache paths. The key paths are compared with what FrameID makes of the cache paths, so
    // lookups by either agree.
    EXPECT_EQ(facts.cache_path_b, "seq_b_D:/b/B.0001.exr");
    EXPECT_EQ(facts.key_path_a, FrameID("C:/Shots/A.mov").path);
    EXPECT_EQ(facts.key_path_b, FrameID("seq_b_D:/b/B.0001.exr").path);

    // The facts of the previous call are passed in again, so B's old count and paths must be
    // replaced. With compare off the playable count is A's 40 alone.
    EstablishTrackFacts(Sequence("/s/a.0001.exr", 40), TrackSource{}, false, "/rows/a.0001.exr", facts);
    EXPECT_EQ(facts.playable_count, 40u);
    EXPECT_EQ(facts.cache_path_a, "/rows/a.0001.exr");  // the current row's path wins for a sequence
    EXPECT_EQ(facts.cache_path_b, "seq_b");
    EXPECT_TRUE(facts.key_path_b.empty());

    // With no source at all the cache path is still a bare stem, but nothing is playable.
    EstablishTrackFacts(TrackSource{}, TrackSource{}, false, "", facts);
    EXPECT_EQ(facts.cache_path_a, "seq");
    EXPECT_EQ(facts.playable_count, 0u);
}

// Three rows with different points: both set, only the in point set, and both beyond a clip of 20
// frames.
struct InOutFixture : ::testing::Test {
    PlaylistManager playlist;
    MainLoopState state;
    ClipFacts facts;

    InOutFixture() {
        playlist.AppendRowAsIs(Row("/a.mov", 50, 10, 40));
        playlist.AppendRowAsIs(Row("/b.mov", 30, 5, -1));
        playlist.AppendRowAsIs(Row("/c.mov", 20, 35, 90));  // points past the clip's end
    }

    // The playable count must be set before the sync, which measures the points against it: a last
    // frame of 49 is only known as such from a count of 50.
    void Tick(int32_t row) {
        facts.playable_count = static_cast<uint64_t>(playlist.at(static_cast<uint64_t>(row)).duration);
        SyncRowInOutPoints(state, facts, playlist, row);
    }
};

TEST_F(InOutFixture, ChangingRowsRestoresTheRowsPointsAndEditsAreWrittenBack) {
    Tick(0);
    EXPECT_EQ(state.in_point, 10);
    EXPECT_EQ(state.out_point, 40);

    // An edit is made in the loop's state, and the next tick on the same row carries it into the
    // playlist: 12 is stored as it is, 49 is the last of 50 frames and becomes -1.
    state.in_point = 12;
    state.out_point = 49;  // the last frame is stored as "not set"
    Tick(0);
    EXPECT_EQ(playlist.at(0).in_frame, 12);
    EXPECT_EQ(playlist.at(0).out_frame, -1);

    // The first frame is the natural start, so an in point of 0 is stored as not set too.
    state.in_point = 0;
    Tick(0);
    EXPECT_EQ(playlist.at(0).in_frame, -1);

    // A tick on another row reads that row's points into the state. Writing first would put the
    // old row's points on the new one.
    Tick(1);
    EXPECT_EQ(state.in_point, 5);
    EXPECT_EQ(state.out_point, -1);
    EXPECT_EQ(playlist.at(0).in_frame, -1);  // the old row is left as it was
}

TEST_F(InOutFixture, PointsOutsideTheClipAreClampedToIt) {
    // The row has 20 frames, so 19 is the last: the in point 35 becomes 19, and the out point 90,
    // past the end, comes back as not set.
    Tick(2);
    EXPECT_EQ(state.in_point, 19);
    EXPECT_EQ(state.out_point, -1);
}

// A playlist loaded over the clip on screen gives a row at the same index
// with the same length and its own points. Neither the ticks while its switch
// waits for the probe nor the swap that starts the clip over may write the
// old clip's points over it.
TEST(InOutAcrossSwapTest, ARowLoadedOverTheClipOnScreenKeepsItsPoints) {
    MainLoopState state;
    ClipFacts facts;
    facts.playable_count = 48;
    // The swap takes no playlist argument, so this test works on the process-wide one and must
    // empty it before and after.
    Playlist().clear();
    Playlist().AppendRowAsIs(Row("/c.mov", 48));
    SetCurrentRowIndex(0);
    // This first sync ties the state to row 0 with no points set, which is what the later ticks
    // could wrongly write over the new row.
    SyncRowInOutPoints(state, facts, Playlist(), 0);

    Playlist().clear();
    Playlist().AppendRowAsIs(Row("/c.mov", 48, 3, 8));
    // The new row has the old index and length, so neither can show that the clip changed; the
    // pending switch has to hold back the write.
    state.switch_state = 2;
    state.switch_probe = true;
    SyncRowInOutPoints(state, facts, Playlist(), 0);
    EXPECT_EQ(Playlist().at(0).in_frame, 3) << "while the probe is out";
    EXPECT_EQ(Playlist().at(0).out_frame, 8) << "while the probe is out";

    state.switch_probe = false;
    MediaSwitchState media;
    PlaybackOutlets outlets;
    // The swap must make the next sync read from the row again, so that 3 and 8 reach the state
    // before anything is written back.
    EXPECT_TRUE(SwapMediaOnTrackA(state, media, outlets, TrackBAtSwap{}, 1.0).swapped);
    SyncRowInOutPoints(state, facts, Playlist(), 0);
    EXPECT_EQ(state.in_point, 3);
    EXPECT_EQ(state.out_point, 8);
    EXPECT_EQ(Playlist().at(0).in_frame, 3);
    EXPECT_EQ(Playlist().at(0).out_frame, 8);

    state.in_point = 5;  // an edit after the swap is the row's again
    SyncRowInOutPoints(state, facts, Playlist(), 0);
    EXPECT_EQ(Playlist().at(0).in_frame, 5);
    Playlist().clear();
    // No current row is left behind for tests that run later in the same process.
    SetCurrentRowIndex(-1);
}

// The second call repeats its inputs and is answered from the memo. Each of the next three changes
// one input, the first number, the second number, then the path, so the collector runs 1 + 3 = 4
// times.
TEST(RelatedClipsMemoTest, ComputesAgainOnlyWhenAnInputMoved) {
    NeighbourShotPlan memo;
    int calls = 0;
    const NeighbourShotPlan::Collect collect = [&](const std::string& path) {
        ++calls;
        return std::vector<std::string>{path + "_v2"};
    };
    EXPECT_EQ(CurrentNeighbourShotPlan(memo, "/a", 1, 1, collect), std::vector<std::string>{"/a_v2"});
    CurrentNeighbourShotPlan(memo, "/a", 1, 1, collect);
    EXPECT_EQ(calls, 1);
    CurrentNeighbourShotPlan(memo, "/a", 2, 1, collect);
    CurrentNeighbourShotPlan(memo, "/a", 2, 3, collect);
    CurrentNeighbourShotPlan(memo, "/b", 2, 3, collect);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(memo.recompute_count, 4u);
}

TEST(ClipKeepPlanTest, APlanIsKeptOnlyWhileEveryPartOfItsKeyIsTheSame) {
    // The calls below give the same five parts in the same order, and each failing one differs
    // from this key in a single part.
    const KeepPlanInputs cached{7, 3, "/a.0001.exr", {"/n.0001.exr"}, 2};
    EXPECT_TRUE(CacheKeyMatches(cached, 7, 3, "/a.0001.exr", {"/n.0001.exr"}, 2));
    EXPECT_FALSE(CacheKeyMatches(cached, 8, 3, "/a.0001.exr", {"/n.0001.exr"}, 2)) << "playlist revision";
    EXPECT_FALSE(CacheKeyMatches(cached, 7, 4, "/a.0001.exr", {"/n.0001.exr"}, 2)) << "second revision";
    EXPECT_FALSE(CacheKeyMatches(cached, 7, 3, "/b.0001.exr", {"/n.0001.exr"}, 2)) << "path";
    EXPECT_FALSE(CacheKeyMatches(cached, 7, 3, "/a.0001.exr", {}, 2)) << "related list";
    EXPECT_FALSE(CacheKeyMatches(cached, 7, 3, "/a.0001.exr", {"/n.0001.exr"}, -1)) << "current row";
}

TEST(ClipKeepPlanTest, PriorityThenNeighboursThenPlaylistOrderEachOnce) {
    // Rows A, B, C of picture sequences, B current, C asked first.
    const std::vector<KeepPlanRow> rows = {
        {"/a.0001.exr", 10, false}, {"/b.0001.exr", 20, false}, {"/c.0001.exr", -1, false}};
    // C comes first because it was asked for. The neighbours of row 1 are A and C, and C is
    // already listed, so only A is added. B, the current row, follows in playlist order. C's count
    // of -1 is passed on unchanged.
    const ClipKeepPlan plan = BuildClipKeepPlan(rows, {"/c.0001.exr"}, 1);
    const std::vector<std::pair<std::string, bool>> ordered = {
        {"/c.0001.exr", false}, {"/a.0001.exr", false}, {"/b.0001.exr", false}};
    EXPECT_EQ(plan.ordered, ordered);
    EXPECT_EQ(plan.non_movie_count, 2u) << "C and A; B comes from the playlist-order stage";
    EXPECT_EQ(plan.frame_counts, (std::vector<int32_t>{-1, 10, 20}));
}

TEST(ClipKeepPlanTest, MoviesByTheirRowOrTheirNameAndEmptyPathsLeftOut) {
    const std::vector<KeepPlanRow> rows = {{"/m/take", 24, true},
                                           {"", 5, false},
                                           {"/m/clip.MOV", 0, false},
                                           {"/s/plate.0001.dpx", 8, false},
                                           {"/m/mov", 3, false}};
    // The empty path in the priority list is dropped as well. Both the flag on a row and the file
    // name can make a movie, and the name is matched whatever its case.
    const ClipKeepPlan plan = BuildClipKeepPlan(rows, {"/extra.0001.exr", ""}, 2);
    // Row 2 is current: its neighbours are the empty row 1 (skipped) and row 3.
    const std::vector<std::pair<std::string, bool>> ordered = {{"/extra.0001.exr", false},
                                                               {"/s/plate.0001.dpx", false},
                                                               {"/m/take", true},
                                                               {"/m/clip.MOV", true},
                                                               {"/m/mov", false}};
    EXPECT_EQ(plan.ordered, ordered);
    // Counts the extra path and the plate, which come from the first two stages; the last path is
    // no movie either but was added in playlist order.
    EXPECT_EQ(plan.non_movie_count, 2u);
    EXPECT_EQ(plan.frame_counts, (std::vector<int32_t>{0, 8, 24, 0, 3})) << "a path no row holds counts no frames";
    EXPECT_TRUE(IsMovieByExtension("/m/clip.MOV"));
    EXPECT_TRUE(IsMovieByExtension("mov")) << "a path without a dot is tested whole";
    // There is no dot, so the whole text is compared, and with its folder it is not a bare
    // extension.
    EXPECT_FALSE(IsMovieByExtension("/m/mov"));
    EXPECT_FALSE(IsMovieByExtension("/s/plate.0001.dpx"));
}

TEST(ClipKeepPlanTest, APathOnSeveralRowsIsListedOnceWithItsLastRowsCount) {
    const std::vector<KeepPlanRow> rows = {
        {"/a.0001.exr", 10, false}, {"/m/take", 4, false}, {"/a.0001.exr", 30, false}, {"/m/take", 6, true}};
    // No priority list and no current row, so playlist order alone decides. The first row fixes
    // the place in the list and the last one the count: 10 then 30 gives 30, and 4 then 6 gives 6.
    const ClipKeepPlan plan = BuildClipKeepPlan(rows, {}, -1);
    const std::vector<std::pair<std::string, bool>> ordered = {{"/a.0001.exr", false}, {"/m/take", true}};
    EXPECT_EQ(plan.ordered, ordered) << "a movie when any of its rows is";
    EXPECT_EQ(plan.frame_counts, (std::vector<int32_t>{30, 6}));
}

// Each path is one digit, so a batch reads as a string of the paths it took. The first two are in
// each batch and the count applies to the eight others: with 4, the cursor moves from 2345 to 6789
// and then round again.
TEST(ClipKeepPlanTest, WarmPathsRotateBehindTheOnesAlwaysTaken) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) paths.push_back(std::to_string(i));
    const auto pick = [&paths](size_t count, uint64_t& cursor) {
        // The batch starts with an old entry, which must not show up in the result.
        std::vector<std::string> batch = {"left over"};
        PickWatchBatch(paths, 2, count, cursor, batch);
        std::string text;
        for (const std::string& path : batch) text += path;
        return text;
    };
    uint64_t cursor = 0;
    EXPECT_EQ(pick(4, cursor), "012345");
    EXPECT_EQ(pick(4, cursor), "016789");
    EXPECT_EQ(pick(4, cursor), "012345") << "the cursor wraps over the eight paths behind the two always taken";
    // Starting from 5 shows that a full batch comes in list order and not from the cursor on.
    uint64_t whole = 5;
    EXPECT_EQ(pick(8, whole), "0123456789");
    EXPECT_EQ(whole, 5u) << "a batch that takes everything leaves the cursor";
    // The largest cursor value must still give a valid batch; only the two fixed paths are checked
    // here.
    uint64_t huge = ~uint64_t{0};
    EXPECT_EQ(pick(4, huge).substr(0, 2), "01");

    EXPECT_EQ(WarmClipFrameCount(10), 10);
    // An unknown length still warms one frame.
    EXPECT_EQ(WarmClipFrameCount(-1), 1);
}

TEST(ClipKeepPlanTest, RefreshBuildsOnceAndEmptiesTheWarmListDuringASwitch) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(Row("/a.mov", 50));
    playlist.AppendRowAsIs(Row("/b/b.0001.exr", 30));
    playlist.AppendRowAsIs(Row("/c/c.0001.exr", 12));
    MainLoopState state;
    ClipFacts facts;
    // Track A is recognised by its cache path, which has to equal the row's path for that clip to
    // be left out below.
    facts.cache_path_a = "/a.mov";

    RefreshClipKeepPlan(state, playlist, 0, true, facts);
    // The inputs are the same as in the call before, so the plan is kept and its generation stays
    // at 1.
    RefreshClipKeepPlan(state, playlist, 0, true, facts);
    EXPECT_EQ(facts.preload.generation, 1u);
    const std::vector<std::pair<std::string, int32_t>> warm = {{"/b/b.0001.exr", 30}, {"/c/c.0001.exr", 12}};
    EXPECT_EQ(facts.preload.warm, warm) << "the picture clips besides A's movie";
    std::vector<std::string> kept = *facts.preload.cache_paths;
    // The order of the kept paths is no part of the check, so a sorted copy is compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"/b/b.0001.exr", "/c/c.0001.exr"})) << "every row's clip but A's";

    // The new playlist generation forces another build, while the wait for a first picture must
    // leave nothing to warm.
    BumpPlaylistGeneration(playlist);
    state.awaiting_first_picture = true;
    RefreshClipKeepPlan(state, playlist, 0, true, facts);
    EXPECT_EQ(facts.preload.generation, 2u);
    EXPECT_TRUE(facts.preload.warm.empty());
}

TEST(TickClockTest, DeltaStartsAtZeroWithPlaybackAndIsCappedWhilePaused) {
    ClipFacts facts;
    int starts = 0;
    const auto start = [&] { ++starts; };
    // There is no earlier tick to measure from, so the first delta is 0 and not 10.
    StepTickClock(false, 10.0, facts, start);
    EXPECT_DOUBLE_EQ(facts.delta_seconds, 0.0);
    StepTickClock(false, 15.0, facts, start);  // a 5 s stall while paused
    EXPECT_DOUBLE_EQ(facts.delta_seconds, 0.1);
    // The start callback runs on the change from paused to playing. The 5 s since the last tick
    // belong to the pause, so the delta is 0 and playback doesn't jump ahead.
    StepTickClock(true, 20.0, facts, start);
    EXPECT_DOUBLE_EQ(facts.delta_seconds, 0.0);
    EXPECT_EQ(starts, 1);
    StepTickClock(true, 20.5, facts, start);  // unlimited while playing
    EXPECT_DOUBLE_EQ(facts.delta_seconds, 0.5);
    EXPECT_EQ(starts, 1);
}

TEST(RamCacheHintsTest, FramesKeptBehindAndTheHintsReachTheCache) {
    // The figures fit one second of frames, limited to a tenth of what the first number divided by
    // the second gives: 1000 / 50 = 20, and a tenth is 2. A rate of 0 counts as 24, and a second
    // number of 0 leaves the rate alone to decide.
    EXPECT_EQ(FramesKeptBehind(100000, 10, 23.976), 24);
    EXPECT_EQ(FramesKeptBehind(100000, 10, 0.0), 24);
    EXPECT_EQ(FramesKeptBehind(1000, 50, 24.0), 2);
    EXPECT_EQ(FramesKeptBehind(1000, 0, 60.0), 60);

    RAMCache cache(64ull << 20, nullptr);
    MainLoopState state;
    state.ab_compare_on = true;
    ClipFacts facts;
    EstablishTrackFacts(Sequence("/a.0001.exr", 10), Sequence("/b.0001.exr", 10), true, "", facts);
    // Read before the hints are set, so that the comparison below shows the change they cause.
    const int32_t generation = RAMCacheProbe::ContextGeneration(cache);
    CacheHintInputs inputs;
    // Half the limit the cache was built with, so the new limit can only have come from the hints.
    inputs.user_limit = 32ull << 20;
    SetRamCacheHints(state, facts, inputs, cache);
    EXPECT_EQ(cache.Limit(), 32ull << 20);
    EXPECT_GT(RAMCacheProbe::ContextGeneration(cache), generation);  // the clips on screen changed
}

// Track B's frames rank around A's playhead, a row's frames around where it
// was left: without the positions both would rank as clips nobody knows.
TEST(RamCacheHintsTest, TrackBAndTheRowsRankTheirFramesByWhereEachPlays) {
    const std::string row = "/hints/left_at_50.mov";
    PlaylistItem item = PlaylistItemForPath(row);
    item.duration = 100;
    PlaylistManager playlist;
    playlist.AppendRowAsIs(item);
    // The position must be stored before the hints are set, as they look it up then. The store is
    // process-wide, so the path is one that no other test here uses.
    RememberClipPosition(row, 50, 100);
    RAMCache cache(64ull << 20, nullptr);
    MainLoopState state;
    state.ab_compare_on = true;
    // A's playhead is at 5, so B's frame 5 must get a lower penalty than its frame 9.
    state.current_frame = 5;
    ClipFacts facts;
    EstablishTrackFacts(Sequence("/hints/a.0001.exr", 10), Sequence("/hints/b.0001.exr", 10), true, "", facts);
    CacheHintInputs inputs;
    inputs.user_limit = 32ull << 20;
    inputs.playlist = &playlist;
    SetRamCacheHints(state, facts, inputs, cache);
    EXPECT_LT(RAMCacheProbe::PenaltyOf(cache, FrameID(row, 50)), RAMCacheProbe::PenaltyOf(cache, FrameID(row, 0)));
    EXPECT_LT(RAMCacheProbe::PenaltyOf(cache, FrameID(facts.cache_path_b, 5)),
              RAMCacheProbe::PenaltyOf(cache, FrameID(facts.cache_path_b, 9)));
}

// Two rows, the first on screen, playing on into the second.
PlaybackLoopState TwoRowsPlayingOn(uint64_t revision) {
    PlaybackLoopState loop;
    loop.loop_mode = kLoopOff;
    loop.continuous = true;
    loop.current_row = 0;
    loop.row_count = 2;
    loop.playlist_revision = revision;
    loop.fps_preset_index = 3;  // 30 fps
    // With the first of two rows current, a step forward finds row 1. A step back finds row 1 only
    // by wrapping round; otherwise -1 says there is no such row.
    loop.neighbour = [](int32_t step, bool wrap) { return step > 0 || wrap ? 1 : -1; };
    return loop;
}

// End mode 0 goes on to the next clip, 1 repeats the range and 2 turns back at its ends. A shot
// with missed frames is repeated while passes still improve: 2 missed after 4 goes again even
// after three passes, 4 after 4 does not.
TEST(RamCachePlaybackHintTest, EndModeAndRepeatFollowTheLoopAndTheShotWait) {
    struct Case {
        const char* what;
        int32_t loop_mode;
        int32_t missed_this_pass, missed_last_pass, passes;
        bool dont_wait;
        int32_t end_mode;
        bool repeat;
    };
    const Case cases[] = {
        {"ping-pong, whatever was missed", kLoopPingPong, 5, -1, 0, false, 2, false},
        {"single video", kLoopSingleVideo, 0, -1, 0, false, 1, true},
        {"complete shot: playback moves on", kLoopOff, 0, -1, 0, false, 0, false},
        {"frames missed in a first pass: played again", kLoopOff, 3, -1, 0, false, 1, true},
        {"fewer missed than last pass", kLoopOff, 2, 4, 3, false, 1, true},
        {"no better after two passes: gives up", kLoopOff, 4, 4, 2, false, 0, false},
        {"told not to wait", kLoopOff, 3, -1, 0, true, 0, false},
    };
    // Raised for each case, so that nothing kept for one playlist revision can answer for the next
    // case.
    uint64_t revision = 100;
    for (const Case& c : cases) {
        PlaybackLoopState loop = TwoRowsPlayingOn(++revision);
        loop.loop_mode = c.loop_mode;
        loop.missed_this_pass = c.missed_this_pass;
        loop.missed_last_pass = c.missed_last_pass;
        loop.passes = c.passes;
        loop.dont_wait_incomplete_shots = c.dont_wait;
        const PlaybackHint hint = RamCachePlaybackHint(true, 3000000, loop);
        EXPECT_EQ(hint.end_mode, c.end_mode) << c.what;
        EXPECT_EQ(FilmThreads().range_repeats.load(), c.repeat) << c.what;  // what the fill ahead reads
    }

    // Without continuous playback the loop switch alone decides.
    PlaybackLoopState single = TwoRowsPlayingOn(++revision);
    // Continuous playback is off, so the second row and the shot wait play no part.
    single.continuous = false;
    single.loop_on = true;
    EXPECT_EQ(RamCachePlaybackHint(true, 3000000, single).end_mode, 1);
    EXPECT_TRUE(FilmThreads().range_repeats.load());
}

TEST(RamCachePlaybackHintTest, PrefetchFollowsTheRateAndTheCacheShareAndAnIdleHintIsEmpty) {
    PlaybackLoopState loop = TwoRowsPlayingOn(200);
    loop.reverse = true;
    loop.in_point = 3;
    loop.out_point = 9;
    loop.current_frame = 5;
    loop.frame_bytes = 100000;
    PlaybackHint hint = RamCachePlaybackHint(true, 3000000, loop);
    // The figures fit a tenth of what the cache share holds, up to one second of frames: 3000000 /
    // 100000 = 30 frames, a tenth is 3. With frames of 1000 bytes a tenth would be 300, so the 30
    // fps rate sets the limit.
    EXPECT_EQ(hint.prefetch_frames, 3);
    EXPECT_TRUE(hint.active && hint.reverse);
    EXPECT_EQ(hint.in_point, 3);
    EXPECT_EQ(hint.out_point, 9);
    EXPECT_EQ(hint.current_frame, 5);
    loop.frame_bytes = 1000;
    EXPECT_EQ(RamCachePlaybackHint(true, 3000000, loop).prefetch_frames, 30);
    loop.frame_bytes = 0;  // unknown: the rate alone
    EXPECT_EQ(RamCachePlaybackHint(true, 3000000, loop).prefetch_frames, 30);

    // The loop still has its points, direction and playhead, and none of them may show in the hint
    // of an idle player.
    hint = RamCachePlaybackHint(false, 3000000, loop);
    EXPECT_EQ(hint, PlaybackHint{});
}

TEST(RamCachePlaybackHintTest, TheCacheCountsAChangeOfTheHintButNotOfThePlayhead) {
    RAMCache cache(64ull << 20, nullptr);
    PlaybackHint hint;
    hint.active = true;
    hint.current_frame = 1;
    cache.SetPlaybackHint(hint);
    // Taken after the first hint, which is itself a change. The playhead moves with playback, so a
    // new current frame alone must leave the generation as it is; a new end mode must raise it.
    const int32_t generation = RAMCacheProbe::ContextGeneration(cache);
    hint.current_frame = 2;
    cache.SetPlaybackHint(hint);
    EXPECT_EQ(RAMCacheProbe::ContextGeneration(cache), generation);
    hint.end_mode = 1;
    cache.SetPlaybackHint(hint);
    EXPECT_GT(RAMCacheProbe::ContextGeneration(cache), generation);
}

}  // namespace
