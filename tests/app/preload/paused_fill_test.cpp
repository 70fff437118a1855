/*
 * Exercises the filling of the RAM cache while playback is paused, and the track B helpers around
 * it. FillWalk gives a coarse-to-fine frame order; FillClipsCoarseToFine follows it for the
 * tracks, skips what is cached or in flight, and posts the rest through FrameAsks, which FillAsks
 * implements with lists a test can read. PausedFillState carries progress from one pass to the
 * next, while PausedFillTick describes the current moment. The later tests cover the request
 * order, the status texts, the preloading of neighbour versions, track B's sequence keys and the
 * start of its movie fill.
 */
#include "app/preload/paused_fill.h"

#include "media/decode/fills/fill_walk.h"
#include "app/preload/neighbour_preloads.h"
#include "app/preload/track_fill_status.h"
#include "media/cache/fill_status_texts.h"
#include "media/cache/pregen_room_test.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_track_b.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_watcher.h"
#include "versions/shot_versions.h"
#include "versions/track_b_request_order.h"

#include <gtest/gtest.h>

#include "foundation/sequence_frame_digits.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint64_t kCacheLimit = 256ull << 20;
constexpr int64_t kFrameBytes = 64 << 10;
const std::string kPathA = "/shots/a/a.####.exr";
const std::string kPathB = "/shots/b/b.####.exr";

FrameDataPtr FakeFrame(const std::string& path, int32_t frame, int32_t layer, int64_t bytes = kFrameBytes) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, layer);
    data->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(bytes), 0);
    data->byte_size = bytes;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

// The cap of 10,000 turns a walk that does not end into a failed comparison instead of a hang; the
// clips listed through here are far shorter.
std::vector<int32_t> WalkFrames(int32_t count, int32_t anchor) {
    FillWalk walk = NewFillWalk(count, anchor);
    std::vector<int32_t> frames;
    int32_t frame = 0;
    while (frames.size() < 10000 && TakeNextWalkFrame(walk, frame)) frames.push_back(frame);
    return frames;
}

// ---- The coarse-to-fine order -----------------------------------------------------

TEST(FillWalkTest, VisitsTheAnchorTheFrameBeforeThenHalvingStrides) {
    struct Case {
        int32_t count, anchor;
        std::vector<int32_t> frames;
    };
    // Offsets count from the anchor, modulo the clip's length. For 10 frames at 4: the anchor is 4
    // and the frame before it 3, then stride 8 gives offset 8 (frame 2), stride 4 offset 4 (8),
    // stride 2 offsets 2 and 6 (6, 0), and stride 1 the odd offsets (5, 7, 9, 1, 3). An anchor
    // outside the clip wraps: 12 in 5 frames is 2, and -1 in 4 frames is 3.
    for (const Case& c : {Case{10, 4, {4, 3, 2, 8, 6, 0, 5, 7, 9, 1, 3}}, Case{3, 0, {0, 2, 2, 1}},
                          Case{2, 0, {0, 1, 1}}, Case{1, 0, {0}}, Case{0, 5, {}}, Case{-3, 0, {}},
                          Case{5, 12, {2, 1, 1, 4, 3, 0}}, Case{4, -1, {3, 2, 1, 0, 2}}}) {
        EXPECT_EQ(WalkFrames(c.count, c.anchor), c.frames) << c.count << " frames anchored at " << c.anchor;
    }
}

TEST(FillWalkTest, EveryFrameComesUpAndTheWalkEndsFinished) {
    for (int32_t count = 1; count <= 70; ++count) {
        const int32_t anchor = (count * 7) % count;
        const std::vector<int32_t> frames = WalkFrames(count, anchor);
        std::set<int32_t> distinct(frames.begin(), frames.end());
        EXPECT_EQ(static_cast<int32_t>(distinct.size()), count) << count;
        // One more than the clip has frames: the frame before the anchor comes second, and again
        // at offset count - 1 in the stride passes. A one-frame clip has no such frame.
        EXPECT_EQ(static_cast<int32_t>(frames.size()), count + (count > 1 ? 1 : 0)) << count;
        EXPECT_TRUE(*distinct.begin() == 0 && *distinct.rbegin() == count - 1) << count;
    }
    FillWalk walk = NewFillWalk(4, 0);
    int32_t frame = 0;
    while (TakeNextWalkFrame(walk, frame)) {}
    EXPECT_EQ(walk.phase, kWalkFinished);
    EXPECT_FALSE(TakeNextWalkFrame(walk, frame));
}

TEST(FillWalkTest, AClipNearTheIntegerTopNeitherOverflowsNorRepeatsForever) {
    FillWalk walk = NewFillWalk(INT32_MAX, 0);
    int32_t frame = 0;
    // Four steps reach strides 2^30 and 2^29. Twice 2^30 no longer fits an int32_t, so stepping an
    // offset past the clip's end without a check would turn it negative.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(TakeNextWalkFrame(walk, frame));
    EXPECT_GE(walk.next_offset, 0);
    EXPECT_GE(frame, 0);
}

// ---- The paused pass ----------------------------------------------------------------

// The decode side of the pass: a posted frame stays in flight, the in-flight
// sizes are what a case reports, and drains are counted.
struct FillAsks : FrameAsks {
    // Held by reference, so a posted key names the clip the tick shows at that moment; tests
    // change path_a between passes.
    const PausedFillTick& tick;
    std::vector<std::pair<int32_t, int32_t>> posted;                // track, frame
    std::set<std::tuple<int32_t, std::string, int32_t>> in_flight;  // track, clip, frame
    uint64_t in_flight_a_reported = 0;
    uint64_t in_flight_b_reported = 0;
    int drains = 0;

    explicit FillAsks(const PausedFillTick& shown) : tick(shown) {}
    bool Ask(int32_t frame, bool trackB, const std::string& path, int32_t priority) override {
        EXPECT_TRUE(path.empty()) << "the track's own clip";
        EXPECT_EQ(priority, 0);
        const int32_t track = trackB ? 1 : 0;
        // The clip is part of the key: frame 0 of a new path is a new request although frame 0 of
        // the old one is still in flight. False means nothing was posted, which must not use up
        // one of the pass's requests.
        if (!in_flight.insert({track, trackB ? tick.path_b : tick.path_a, frame}).second) return false;
        posted.emplace_back(track, frame);
        return true;
    }
    float DecodeScaleOf(const std::string&) override { return 1.0f; }
    // The test sets these figures itself, and they have no tie to the in_flight set, so a case can
    // claim requests under way without posting them.
    uint64_t InFlightCount(bool trackB) override { return trackB ? in_flight_b_reported : in_flight_a_reported; }
    void DrainLowerQueues() override { ++drains; }
};

struct FillFixture : ::testing::Test {
    PausedFillState state;
    PausedFillTick tick;
    RAMCache cache{kCacheLimit, nullptr};
    FillAsks asks{tick};
    std::vector<std::pair<int32_t, int32_t>>& posted = asks.posted;
    std::set<std::tuple<int32_t, std::string, int32_t>>& in_flight = asks.in_flight;
    uint64_t& in_flight_a_reported = asks.in_flight_a_reported;
    uint64_t& in_flight_b_reported = asks.in_flight_b_reported;
    int& drains = asks.drains;

    FillFixture() {
        tick.room = true;
        tick.path_a = kPathA;
        tick.path_b = kPathB;
        SetClips(0, 0, false, kAbViewA);
    }
    // The published item outlives the fixture, so a share set in one test would hold back B in the
    // next.
    ~FillFixture() override { PublishRamFitTrackBItem({}); }

    void SetClips(uint64_t count_a, uint64_t count_b, bool ab_on, int32_t view) {
        tick.frame_count_a = count_a;
        tick.frame_count_b = count_b;
        tick.ab_on = ab_on;
        // The order depends on the compare flag, the view and B's count, so it is worked out again
        // here; setting the tick's fields directly would leave it out of date.
        tick.order = TrackBRequestOrderFor(ab_on, view, static_cast<int64_t>(count_b));
    }
    void Cache(const std::string& path, int32_t frame) {
        cache.Put(FrameID(path, frame, 0), FakeFrame(path, frame, 0));
    }
    void Pass() {
        // This clears the list of new posts but not the in_flight set, so a second pass skips what
        // the first asked for unless the test empties that set.
        posted.clear();
        FillClipsCoarseToFine(state, tick, cache, asks);
    }
    std::vector<int32_t> PostedOf(int32_t track) const {
        std::vector<int32_t> frames;
        for (const auto& [t, f] : posted) {
            if (t == track) frames.push_back(f);
        }
        return frames;
    }
    static std::string StatusText(int32_t track) { return TrackFillStatusOf(track).Text(); }
};

TEST_F(FillFixture, CachedAndInFlightPositionsAreSkippedWithoutCountingAsRequests) {
    SetClips(10, 0, false, kAbViewA);
    tick.frame_on_screen = 4;
    Cache(kPathA, 2);
    Cache(kPathA, 6);
    Pass();
    // The walk is 4, 3, 2, 8, 6, 0, 5, 7, 9, 1, 3. Frames 2 and 6 are cached and the second 3 is
    // in flight by then, which leaves these eight.
    EXPECT_EQ(PostedOf(0), (std::vector<int32_t>{4, 3, 8, 0, 5, 7, 9, 1}));

    SetClips(3, 0, false, kAbViewA);
    tick.path_a = "/shots/three.####.exr";
    tick.frame_on_screen = 0;
    Pass();
    EXPECT_EQ(PostedOf(0), (std::vector<int32_t>{0, 2, 1}));

    // Cached frames cost a look-up each but never one of the 24 requests.
    SetClips(100, 0, false, kAbViewA);
    tick.path_a = "/shots/hundred.####.exr";
    for (int32_t frame = 0; frame < 100; frame += 2) Cache(tick.path_a, frame);
    Pass();
    const std::vector<int32_t> frames = PostedOf(0);
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFillRequestsPerPass));
    for (int32_t frame : frames) EXPECT_EQ(frame % 2, 1) << frame;
}

TEST_F(FillFixture, AOneFrameClipIsCompleteOnceACycleFindsNothingToRequest) {
    SetClips(1, 0, false, kAbViewA);
    Pass();
    EXPECT_EQ(PostedOf(0), (std::vector<int32_t>{0}));
    EXPECT_EQ(StatusText(0), "filling coarse to fine: around the playhead first");
    // A posted frame is not enough: the first pass made a request, so its status was still
    // filling. Once the frame is cached, a cycle that posts nothing reports the clip complete.
    Cache(kPathA, 0);
    Pass();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(StatusText(0), "complete at this proxy scale");
    EXPECT_EQ(StatusText(1), "no fill thread");
}

// The room test of the row on screen stops track A alone: a used-up budget
// waits, a clip whole in RAM is complete; track B goes on filling.
TEST_F(FillFixture, TheRowsRoomTestStopsTrackAAndLeavesB) {
    SetClips(10, 10, true, kAbViewWipe);
    struct Case {
        int32_t room;
        const char* status;
    };
    for (const Case& c : {Case{kPregenNoRoom, "waiting: RAM soft limit reached"},
                          Case{kPregenClipInRam, "complete at this proxy scale"}}) {
        tick.room_a = c.room;
        Pass();
        EXPECT_TRUE(PostedOf(0).empty()) << c.room;
        EXPECT_FALSE(PostedOf(1).empty()) << c.room;
        EXPECT_EQ(StatusText(0), c.status);
        // The pass has posted B's ten frames; left in flight they would be skipped in the next
        // case, and B would look stopped by A's room test.
        in_flight.clear();
    }
    tick.room_a = kPregenGoOn;
    Pass();
    EXPECT_FALSE(PostedOf(0).empty());
}

TEST_F(FillFixture, TheStatusFigureIsTheStrideOfTheCyclesFirstRequest) {
    SetClips(10, 0, false, kAbViewA);
    tick.frame_on_screen = 4;
    Cache(kPathA, 4);
    Cache(kPathA, 3);
    Pass();
    // Frames 4 and 3 are cached, so the first request is frame (4 + 8) % 10 = 2, and offset 8
    // belongs to stride 8.
    EXPECT_EQ(StatusText(0), "filling coarse to fine, stride 8");
}

TEST_F(FillFixture, WithoutRoomNothingIsRequestedAndActiveTracksWait) {
    struct Case {
        bool ab_on, b_is_movie;
        const char* text_b;
    };
    // Waiting is reported for a track that would fill if it had room. With compare off or a movie
    // on B, track B has no such fill and says so instead.
    for (const Case& c : {Case{true, false, "waiting: RAM soft limit reached"}, Case{true, true, "no fill thread"},
                          Case{false, false, "no fill thread"}}) {
        SetClips(50, 50, c.ab_on, kAbViewWipe);
        tick.b_is_movie = c.b_is_movie;
        tick.room = false;
        Pass();
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(StatusText(0), "waiting: RAM soft limit reached");
        EXPECT_EQ(StatusText(1), c.text_b) << c.ab_on << c.b_is_movie;
    }
    tick.a_is_movie = true;
    Pass();
    EXPECT_EQ(StatusText(0), "no fill thread");
}

TEST_F(FillFixture, MoviesAreLeftToTheirOwnThreads) {
    SetClips(50, 50, true, kAbViewWipe);
    tick.a_is_movie = true;
    tick.b_is_movie = true;
    Pass();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(StatusText(0), "no fill thread");
    EXPECT_EQ(StatusText(1), "no fill thread");
}

TEST_F(FillFixture, BothOnScreenTheTracksTakeTurns) {
    SetClips(100, 100, true, kAbViewWipe);
    tick.frame_on_screen = 20;
    tick.b_offset = 5;
    Pass();
    ASSERT_EQ(posted.size(), static_cast<size_t>(kFillRequestsPerPass));
    // Posts alternate starting with A, so the 24 requests split into 12 for each track.
    for (size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i].first, static_cast<int32_t>(i % 2)) << i;
    EXPECT_EQ(posted[0].second, 20);
    EXPECT_EQ(posted[1].second, 25);  // B's start frame carries the offset
}

TEST_F(FillFixture, TrackBOffScreenWaitsForATakesItsNearWindowThenYields) {
    SetClips(5, 100, true, kAbViewA);
    tick.frame_on_screen = 50;  // A clamps to its last frame
    for (int32_t frame = 0; frame < 5; ++frame) Cache(kPathA, frame);
    std::vector<int32_t> b_frames;
    // A's five frames are cached, so the budget passes to B. Its 25 frames ahead, 10 behind and
    // the anchor make 36 requests, more than the 24 of one pass, so the second pass has to resume
    // where the first stopped.
    Pass();
    b_frames = PostedOf(1);
    Pass();
    const std::vector<int32_t> second = PostedOf(1);
    b_frames.insert(b_frames.end(), second.begin(), second.end());
    std::vector<int32_t> expected;
    for (int32_t frame = 51; frame <= 75; ++frame) expected.push_back(frame);
    for (int32_t frame = 49; frame >= 40; --frame) expected.push_back(frame);
    expected.push_back(50);  // then the walk, from its anchor
    // Checked before the resize, which would pad a short list with zeros. Frames after the first
    // 36 come from the rest of the walk and are not compared.
    ASSERT_GE(b_frames.size(), expected.size());
    b_frames.resize(expected.size());
    EXPECT_EQ(b_frames, expected);

    // An A with work left uses the whole pass; B says why it waits.
    SetClips(500, 100, true, kAbViewA);
    tick.path_a = "/shots/long.####.exr";
    Pass();
    EXPECT_EQ(PostedOf(0).size(), static_cast<size_t>(kFillRequestsPerPass));
    EXPECT_TRUE(PostedOf(1).empty());
    EXPECT_EQ(StatusText(1), "waiting: yields to track A (B not on screen)");
}

TEST_F(FillFixture, BAloneOnScreenGoesFirst) {
    SetClips(100, 100, true, kAbViewB);
    Pass();
    EXPECT_EQ(PostedOf(1).size(), static_cast<size_t>(kFillRequestsPerPass));
    EXPECT_TRUE(PostedOf(0).empty());
}

TEST_F(FillFixture, APlayheadMoveRestartsAtTheAnchorAndANewClipMovesIt) {
    SetClips(100, 0, false, kAbViewA);
    tick.frame_on_screen = 10;
    Pass();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front().second, 10);
    in_flight.clear();  // as when the decodes land or are dropped
    tick.frame_on_screen = 11;
    Pass();
    ASSERT_FALSE(posted.empty());
    // The playhead is at 11, yet the first request is the old anchor 10: a move restarts the walk
    // without shifting it. A changed path moves the anchor to the playhead, giving 11 below, and
    // so does a changed frame count, giving 12.
    EXPECT_EQ(posted.front().second, 10);
    in_flight.clear();
    tick.path_a = "/shots/other.####.exr";
    Pass();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front().second, 11);
    in_flight.clear();
    SetClips(80, 0, false, kAbViewA);
    tick.frame_on_screen = 12;
    Pass();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front().second, 12);
}

TEST_F(FillFixture, TrackBStopsAtItsCeilingAndItsRamFitShare) {
    struct Case {
        const char* name;
        uint64_t system_cap;
        uint64_t share;
        uint64_t b_in_flight;
        const char* text;
    };
    // B already holds one frame of 65,536 bytes. A cap one byte below two frames has no space for
    // a second, and a share of 1,000 bytes is exceeded by the first. With the share used up but
    // requests still in flight, nothing is posted and yet the status says filling.
    for (const Case& c :
         {Case{"system cap", 2 * kFrameBytes - 1, 0, 0, "waiting: RAM soft limit reached"},
          Case{"share, nothing in flight", UINT64_MAX, 1000, 0, "waiting: track B holds its Smart RAM-Fit share"},
          Case{"share, requests in flight", UINT64_MAX, 1000, 3,
               "filling coarse to fine: around the playhead first"}}) {
        state = PausedFillState();
        in_flight.clear();
        SetClips(0, 100, true, kAbViewWipe);
        tick.frame_on_screen = 30;
        tick.first_path_b = "/shots/b/b.0001.exr";
        tick.ram_fit_system_cap = c.system_cap;
        in_flight_b_reported = c.b_in_flight;
        PublishRamFitTrackBItem({tick.first_path_b, c.share != 0, false, 1.0f, c.share});
        Cache(kPathB, 30);  // B's own frame: its size, and bytes already held
        Pass();
        EXPECT_TRUE(PostedOf(1).empty()) << c.name;
        EXPECT_EQ(StatusText(1), c.text) << c.name;
    }
    // Within both, B fills and the put-back position is the first one asked.
    state = PausedFillState();
    tick.ram_fit_system_cap = UINT64_MAX;
    PublishRamFitTrackBItem({});
    Pass();
    ASSERT_FALSE(PostedOf(1).empty());
    // Frame 30 is cached, so the walk from anchor 30 goes on to the frame before it, 29.
    EXPECT_EQ(PostedOf(1).front(), 29);
}

// A's requests in flight count against B's ceiling, unless A shows a movie:
// its film thread fills it and its set keeps keys that bring no frames.
TEST_F(FillFixture, TrackAsRequestsInFlightCountAgainstBsCeilingUnlessAIsAMovie) {
    for (const bool a_is_movie : {false, true}) {
        state = PausedFillState();
        in_flight.clear();
        SetClips(0, 100, true, kAbViewWipe);
        tick.frame_on_screen = 30;
        tick.a_is_movie = a_is_movie;
        tick.ram_fit_system_cap = 3 * kFrameBytes;
        // With a sequence on A, one held frame plus five in flight make six against a cap of
        // three, so B waits. With a movie on A the five are left out, and one held frame plus a
        // new one fit.
        in_flight_a_reported = 5;
        Cache(kPathB, 30);  // B's frame size; one frame held
        Pass();
        EXPECT_EQ(PostedOf(1).empty(), !a_is_movie) << (a_is_movie ? "movie on A" : "sequence on A");
        if (!a_is_movie) EXPECT_EQ(StatusText(1), "waiting: RAM soft limit reached");
    }
}

TEST_F(FillFixture, APlayingTickFollowsThePlayheadAndTheNextPauseDropsLeftovers) {
    SetClips(50, 50, true, kAbViewA);
    NotePlayingTick(state, tick);
    EXPECT_EQ(StatusText(0), "following the playhead (playing)");
    EXPECT_EQ(StatusText(1), "waiting: yields to track A (B not on screen)");
    SetClips(50, 50, true, kAbViewWipe);
    NotePlayingTick(state, tick);
    EXPECT_EQ(StatusText(1), "following the playhead (playing)");
    EXPECT_EQ(drains, 0);
    // The first pass after a playing tick drains the lower queues; the second has no playing tick
    // before it and leaves them alone.
    Pass();
    Pass();
    EXPECT_EQ(drains, 1);
}

// ---- Small pieces ------------------------------------------------------------------

TEST(TrackBRequestOrderTest, FollowsTheViewWhileCompareIsOnWithFrames) {
    struct Case {
        bool ab_on;
        int32_t view;
        int64_t count_b;
        TrackBRequestOrder order;
    };
    // The first two numbers of an order are the tracks as they are served, 0 for A and 1 for B,
    // with -1 for no second track. The first flag goes with the tracks taking turns, the second
    // with B yielding to A. View 4 gets the same order as the wipe, and a B without frames is left
    // out as if compare were off.
    for (const Case& c :
         {Case{false, kAbViewB, 10, {0, -1, false, false}}, Case{true, kAbViewB, 0, {0, -1, false, false}},
          Case{true, kAbViewB, 10, {1, 0, false, false}}, Case{true, kAbViewWipe, 10, {0, 1, true, false}},
          Case{true, 4, 10, {0, 1, true, false}}, Case{true, kAbViewA, 10, {0, 1, false, true}}}) {
        EXPECT_EQ(TrackBRequestOrderFor(c.ab_on, c.view, c.count_b), c.order) << c.ab_on << " view " << c.view;
    }
}

TEST(FillStatusTextTest, EachCodeHasItsReportText) {
    struct Case {
        int32_t state, figure;
        const char* text;
    };
    // For code 1 a positive figure is printed as the stride, while 0 or less selects the text
    // without one. An unknown code such as 99 gets the same text as code 0.
    for (const Case& c :
         {Case{0, 0, "no fill thread"}, Case{1, 16, "filling coarse to fine, stride 16"},
          Case{1, 0, "filling coarse to fine: around the playhead first"},
          Case{1, -2, "filling coarse to fine: around the playhead first"}, Case{2, 0, "complete at this proxy scale"},
          Case{3, 0, "following the playhead (playing)"}, Case{4, 0, "waiting: RAM soft limit reached"},
          Case{5, 0, "waiting: track B holds its Smart RAM-Fit share"},
          Case{6, 0, "waiting: yields to track A (B not on screen)"}, Case{99, 0, "no fill thread"}}) {
        EXPECT_EQ(FillStateText(c.state, c.figure), c.text) << c.state;
    }
}

// ---- Neighbour versions and track B's movie -------------------------------------------

// A version labelled by its path's version token, as the naming rules file it.
MatchedShot Version(const std::string& path) {
    MatchedShot shot;
    shot.item.path = path;
    shot.name = VersionTokenOf(path);
    shot.available = true;
    return shot;
}

TEST(CollectShotVersionsTest, FindsTheClipsDepartmentAndItsNeighbours) {
    VersionMatrix matrix;
    auto& versions = matrix.sequences["sq010"].shots["sh020"].departments["comp"].versions;
    versions = {Version("/v/sh020_v001.mov"), Version("/v/sh020_v002.mov"), Version("/v/sh020_v003.mov")};
    struct Case {
        const char* path;
        int32_t current, previous, next;
    };
    // The numbers are indexes into the department's list, with -1 for none: the first version has
    // no previous and the last no next. A path found in no department gives an empty list too.
    for (const Case& c :
         {Case{"/v/sh020_v002.mov", 1, 0, 2}, Case{"/v/sh020_v001.mov", 0, -1, 1}, Case{"/v/sh020_v003.mov", 2, 1, -1},
          Case{"/v/other.mov", -1, -1, -1}, Case{"", -1, -1, -1}}) {
        const ShotVersionList list = CollectShotVersionsOf(matrix, c.path);
        EXPECT_EQ(list.current, c.current) << c.path;
        EXPECT_EQ(list.previous, c.previous) << c.path;
        EXPECT_EQ(list.next, c.next) << c.path;
        EXPECT_EQ(list.versions.size(), c.current >= 0 ? 3u : 0u) << c.path;
    }
}

// Three listed versions of a sequence, B showing the second: the preload
// keys the neighbours' frames as track B keys a sequence.
struct NeighbourFixture : ::testing::Test {
    static constexpr uint64_t kSmallLimit = 32ull << 20;
    RAMCache cache{kSmallLimit, nullptr};
    FrameRequestQueues queues;
    NeighbourVersionTick tick;
    ShotVersionList list;

    static std::string FirstFile(int version) { return "/v/sh020_v00" + std::to_string(version) + ".1001.exr"; }
    // A frame is keyed by its sequence's first file, with the seq_b_ prefix, and by its position
    // from 0 instead of the number in its file name: position 7 is file 1008.
    static FrameID KeyOf(int version, int32_t frame) { return FrameID("seq_b_" + FirstFile(version), frame, 0); }

    NeighbourFixture() {
        for (int version = 1; version <= 3; ++version) {
            std::vector<std::string> files;
            for (int f = 0; f < 40; ++f)
                files.push_back("/v/sh020_v00" + std::to_string(version) + "." + std::to_string(1001 + f) + ".exr");
            // The file lists are filed up front, so a neighbour's key can be worked out without a
            // folder listing.
            SequenceFiles().Store(FrameID(files.front()).path, files);
            list.versions.push_back(Version(files.front()));
        }
        list.current = 1;
        list.previous = 0;
        list.next = 2;
        tick.ab_on = true;
        tick.preload_b_versions = true;
        tick.frame_count_b = 40;
        tick.frame_on_screen = 7;
        tick.path_a = kPathA;
        tick.path_b = KeyOf(2, 0).path;
        // B's own frame at the playhead supplies the size expected of its neighbours. Without it
        // in the cache nothing is posted, which the case with frame 8 checks.
        cache.Put(KeyOf(2, 7), FakeFrame(tick.path_b, 7, 0));
    }
    std::vector<FrameID> Background() {
        std::vector<FrameID> keys;
        // Taking a key off the queue leaves its in-flight mark in place, so a test that wants the
        // same frame posted again has to call ClearInFlight first.
        FrameID key;
        while (queues.TryTake(RequestQueue::Background, key)) keys.push_back(key);
        return keys;
    }
};

TEST_F(NeighbourFixture, PostsTheNextThenThePreviousVersionsFrame) {
    EXPECT_EQ(PreloadTrackBVersionNeighbours(tick, list, cache, queues), 2);
    EXPECT_EQ(Background(), (std::vector<FrameID>{KeyOf(3, 7), KeyOf(1, 7)}));
    EXPECT_TRUE(queues.IsInFlight(KeyOf(3, 7), false));
    // Already in flight: nothing posted twice.
    EXPECT_EQ(PreloadTrackBVersionNeighbours(tick, list, cache, queues), 0);
}

TEST_F(NeighbourFixture, SkipsCachedFramesAndRespectsItsGates) {
    cache.Put(KeyOf(3, 7), FakeFrame(KeyOf(3, 7).path, 7, 0));
    EXPECT_EQ(PreloadTrackBVersionNeighbours(tick, list, cache, queues), 1);
    EXPECT_EQ(Background(), (std::vector<FrameID>{KeyOf(1, 7)}));
    // Version 1's frame is still marked in flight and version 3's is cached, so without this the
    // gate cases would return 0 whatever the gates did.
    queues.ClearInFlight(false);

    struct Case {
        const char* name;
        void (*change)(NeighbourVersionTick&);
    };
    for (const Case& c : {Case{"compare off", [](NeighbourVersionTick& t) { t.ab_on = false; }},
                          Case{"preference off", [](NeighbourVersionTick& t) { t.preload_b_versions = false; }},
                          Case{"B a movie", [](NeighbourVersionTick& t) { t.b_is_movie = true; }},
                          Case{"B empty", [](NeighbourVersionTick& t) { t.frame_count_b = 0; }},
                          Case{"B's size unknown", [](NeighbourVersionTick& t) { t.frame_on_screen = 8; }}}) {
        NeighbourVersionTick changed = tick;
        c.change(changed);
        EXPECT_EQ(PreloadTrackBVersionNeighbours(changed, list, cache, queues), 0) << c.name;
    }
    EXPECT_TRUE(Background().empty());
}

TEST_F(NeighbourFixture, NothingWhenAsOtherLayersHoldATenthOfTheLimit) {
    // A tenth of 33,554,432 bytes is 3,355,443, and a quarter of that is 838,860 rounded down.
    // With 1 added, four layers hold 3,355,444 bytes, just over the tenth.
    const int64_t layer_bytes = static_cast<int64_t>(kSmallLimit / 10 / 4) + 1;
    for (int32_t layer = 1; layer <= 4; ++layer)
        cache.Put(FrameID(kPathA, 0, layer), FakeFrame(kPathA, 0, layer, layer_bytes));
    EXPECT_EQ(PreloadTrackBVersionNeighbours(tick, list, cache, queues), 0);
    EXPECT_TRUE(Background().empty());
}

TEST_F(NeighbourFixture, OnlyNeighboursWithAKeyOfTheirOwnArePreloaded) {
    struct Case {
        const char* what;
        std::string next_path;
        std::vector<FrameID> posted;
    };
    const Case cases[] = {
        {"the next version is B itself", FirstFile(2), {KeyOf(1, 7)}},
        {"the next version is a movie", "/v/sh020_v003.mov", {KeyOf(1, 7)}},
        {"the next version's files end before the playhead", "/v/short.1001.exr", {KeyOf(1, 7)}},
    };
    SequenceFiles().Store(FrameID("/v/short.1001.exr").path, {"/v/short.1001.exr"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShotVersionList changed = list;
        // Index 2 is the list's next version. Whatever replaces it, the previous one must still be
        // posted: a neighbour without a usable key is skipped and does not end the preload.
        changed.versions[2] = Version(c.next_path);
        EXPECT_EQ(PreloadTrackBVersionNeighbours(tick, changed, cache, queues), 1);
        EXPECT_EQ(Background(), c.posted);
        queues.ClearInFlight(false);
    }
}

// Track B's key of a sequence never lists the folder on the asking thread: the
// first ask starts a background listing and answers no key; once the listing
// is filed, the frame's key follows from the first file.
TEST(TrackBFrameKey, ASequenceNotYetListedIsListedInTheBackgroundThenKeyed) {
    std::atomic<int> listings{0};
    SequenceWatchHooks hooks;
    hooks.list_sequence_files = [&](const std::string&) {
        ++listings;
        return std::vector<std::string>{"/unlisted/plate.1001.exr", "/unlisted/plate.1002.exr"};
    };
    SetSequenceWatchHooks(std::move(hooks));
    FrameID key;
    EXPECT_FALSE(TrackBFrameKey("/unlisted/plate.1002.exr", 1, key));
    // The deadline bounds a listing that does not arrive: the loop ends and the key comparison
    // fails, where the test would otherwise hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!TrackBFrameKey("/unlisted/plate.1002.exr", 1, key) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The key names 1001, the first file of the listing, although the question was about 1002.
    // Position 2 is refused next because the two files are positions 0 and 1.
    EXPECT_EQ(key, FrameID("seq_b_/unlisted/plate.1001.exr", 1, 0));
    EXPECT_FALSE(TrackBFrameKey("/unlisted/plate.1002.exr", 2, key)) << "past the last file";
    EXPECT_EQ(listings.load(), 1);
    // The hook refers to the local counter, so it has to be taken out before the test returns.
    SetSequenceWatchHooks({});
}

TEST(KeepTrackBMovieCachedTest, StartsTheMovieFillOfBWhileComparing) {
    TrackMovieState movies;
    std::vector<std::pair<int32_t, std::string>> started;
    auto start = [&](int32_t row, const std::string& path) { started.emplace_back(row, path); };
    // A start needs both compare on and a movie on track 1. This call has no movie, the second has
    // compare off, and the third meets both and passes -1 as the row.
    KeepTrackBMovieCached(true, movies, start);
    movies.SetMovie(1, true, "/shots/b.mov");
    KeepTrackBMovieCached(false, movies, start);
    EXPECT_TRUE(started.empty());
    KeepTrackBMovieCached(true, movies, start);
    EXPECT_EQ(started, (std::vector<std::pair<int32_t, std::string>>{{-1, "/shots/b.mov"}}));
}

}  // namespace
