/*
 * Runs the decode-ahead tick against a real RAM cache and real request queues and checks which
 * frames it asks for, in what order and at what priority. What a tick wants leaves by three ways:
 * asks for the playing clips and the warm ones go to a recorder, other layers and other playlist
 * rows are posted to the background queue, and movie rows come back as fills. Tests set the state,
 * facts and inputs, run a tick and look at those outputs. The pure helpers are tested on their
 * own, and a walk over several ticks plays the decoder's part as well by moving posted frames into
 * the cache.
 */
#include "app/preload/decode_ahead.h"

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "tests/app/preload/decode_ahead_tick_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace decode_ahead_test {

// 256 MiB, far above the few kilobytes the fake frames take, so room in the cache does not limit
// the asks.
constexpr uint64_t kCacheLimit = 256ull << 20;

// The defaulted comparison lets a test compare an ask as a whole, with its track, path and
// priority.
struct Request {
    int32_t frame;
    bool trackB;
    std::string path;
    int32_t priority;
    bool operator==(const Request&) const = default;
};

// Keeps the order in which the asks were made, so that a comparison also checks which frame is
// wanted first. The path must match exactly, and asks for the track's own clip are recorded with
// an empty one.
std::vector<int32_t> FramesOf(const std::vector<Request>& requests, bool trackB, const std::string& path,
                              int32_t priority) {
    std::vector<int32_t> frames;
    for (const Request& r : requests) {
        if (r.trackB == trackB && r.path == path && r.priority == priority) frames.push_back(r.frame);
    }
    return frames;
}

// Records every ask in place of the decode workers' request path; a clip's
// decode scale is 1 unless set.
struct RecordedAsks : FrameAsks {
    std::vector<Request> made;
    std::map<std::string, float> scales;
    std::vector<std::string> scales_asked;  // asking may start a clip's measurement
    // Accepts each ask but decodes nothing and leaves the cache and the queues untouched, so what
    // the tests find in the queues did not come through here.
    bool Ask(int32_t frame, bool trackB, const std::string& path, int32_t priority) override {
        made.push_back({frame, trackB, path, priority});
        return true;
    }
    float DecodeScaleOf(const std::string& path) override {
        scales_asked.push_back(path);
        // Looked up with find, because operator[] would add a scale of 0 for a clip that has none
        // set.
        const auto found = scales.find(path);
        return found == scales.end() ? 1.0f : found->second;
    }
    uint64_t InFlightCount(bool) override { return 0; }
    void DrainLowerQueues() override {}
};

// A frame that passes for decoded: filled, marked ready, and with a byte_size equal to the buffer
// it really holds.
FrameDataPtr FakeFrame(const std::string& path, int32_t frame, int32_t layer, int64_t bytes) {
    FrameDataPtr data = MakeFrameData();
    data->id = FrameID(path, frame, layer);
    data->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(bytes), 0);
    data->byte_size = bytes;
    data->filled = true;
    data->state = kFrameStateReady;
    return data;
}

// Members are initialised in the order they are declared, so asks has to stand before made, which
// refers to the list inside it.
struct AheadFixture : ::testing::Test {
    MainLoopState state;
    ClipFacts facts;
    DecodeAheadInputs inputs;
    RAMCache cache{kCacheLimit, nullptr};
    FrameRequestQueues queues;
    RecordedAsks asks;
    std::vector<Request>& made = asks.made;
    std::vector<MovieRowFill> fills;

    AheadFixture() { SetClip(200, 0); }

    // With no frames for B its source stays at its defaults. The compare switch is read here, so a
    // test that compares must set it before it calls this.
    void SetClip(int32_t count_a, int32_t count_b) {
        TrackSource a;
        a.first_file = "/shots/a/a.0001.exr";
        a.sequence_count = count_a;
        TrackSource b;
        if (count_b > 0) {
            b.first_file = "/shots/b/b.0001.exr";
            b.sequence_count = count_b;
        }
        EstablishTrackFacts(a, b, state.ab_compare_on, "", facts);
    }

    // The fills are replaced by each run, but the recorded asks pile up, so a test that runs twice
    // clears them in between.
    void Run() { fills = RunDecodeAheadTick(state, facts, inputs, cache, queues, asks); }
};

TEST(StepThroughRangeTest, StopsAtTheRangeEndOrWrapsToItsOtherEnd) {
    struct Case {
        int32_t from, steps;
        bool reverse;
        int32_t in, out;
        bool wrap;
        std::vector<int32_t> want;
    };
    // Up to the given number of steps are taken, without the starting frame. From 90 there is room
    // for 10 of the 25 before 100. Wrapping goes to the other end of the range, not of the clip:
    // 98 gives 99, 100 and then 10, and in reverse 11 gives 10 and then 100.
    const Case cases[] = {
        {90, 25, false, 0, 100, false, {91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
        {98, 5, false, 10, 100, true, {99, 100, 10, 11, 12}},
        {12, 4, true, 10, 100, false, {11, 10}},
        {11, 4, true, 10, 100, true, {10, 100, 99, 98}},
        {5, 3, false, 8, 4, true, {}},  // an empty range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepThroughRange(c.from, c.steps, c.reverse, c.in, c.out, c.wrap), c.want)
            << "from " << c.from << " reverse " << c.reverse << " wrap " << c.wrap;
    }
}

TEST(DecodeAheadHelpersTest, LayerOrderBudgetShareAndRowOrder) {
    // The nearest layers come first, the one after before the one in front: from 2 of 5 the order
    // is 3, 1, 4, 0. At the first layer there is just one side left to walk.
    EXPECT_EQ(OtherLayersOrder(1, 3), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(OtherLayersOrder(0, 4), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(OtherLayersOrder(2, 5), (std::vector<int32_t>{3, 1, 4, 0}));
    EXPECT_TRUE(OtherLayersOrder(0, 1).empty());

    // The first two numbers are added and held against a tenth of the third: 100 of 1000 still
    // fits and 101 does not. A size of zero is refused although the sum would fit.
    EXPECT_TRUE(FitsInTenthOfBudget(50, 50, 1000));
    EXPECT_FALSE(FitsInTenthOfBudget(50, 51, 1000));
    EXPECT_FALSE(FitsInTenthOfBudget(0, 0, 1000));
    EXPECT_FALSE(FitsInTenthOfBudget(200, 1, 1000));  // already past the share: no wrap-around

    // First the two ends, then the middle, then the quarters, then what is left in rising order:
    // for 8 rows 0 and 7, 4, 2 and 6, and last 1, 3, 5. A position that comes up twice is listed
    // once, so a single row gives just 0.
    EXPECT_EQ(RowPreloadOrder(8), (std::vector<int32_t>{0, 7, 4, 2, 6, 1, 3, 5}));
    EXPECT_EQ(RowPreloadOrder(5), (std::vector<int32_t>{0, 4, 2, 1, 3}));
    EXPECT_EQ(RowPreloadOrder(1), (std::vector<int32_t>{0}));
    EXPECT_TRUE(RowPreloadOrder(0).empty());
}

TEST_F(AheadFixture, PlayingForwardRequestsAheadOfThePlayheadUpToTheOutPoint) {
    state.playing = true;
    state.current_frame = 90;
    state.out_point = 100;
    // The loop mode is not a member of the fixture, so a test whose result depends on it sets it
    // before the run.
    SetLoopMode(PlaybackLoopSettings(), kLoopOff);
    Run();
    ASSERT_FALSE(made.empty());
    // The frame under the playhead is asked for first and at priority 2, above the 1 of the window
    // ahead.
    EXPECT_EQ(made.front(), (Request{90, false, "", 2}));
    EXPECT_EQ(FramesOf(made, false, "", 1), (std::vector<int32_t>{91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
    EXPECT_TRUE(FramesOf(made, false, "", 0).empty());

    made.clear();
    SetLoopMode(PlaybackLoopSettings(), kLoopSingleVideo);
    state.in_point = 80;
    Run();
    const std::vector<int32_t> ahead = FramesOf(made, false, "", 1);
    // From 90 the 25 frames are 91 to 100 and then, after the jump back, 80 to 94.
    ASSERT_EQ(ahead.size(), 25u);
    EXPECT_EQ(ahead[9], 100);
    EXPECT_EQ(ahead[10], 80);  // wrapped to the in point
    // With room in the cache the walk goes on at low priority round the range.
    EXPECT_EQ(FramesOf(made, false, "", 0).size(), 199u);
}

// Frames that wait long before the loop gets them are asked for earlier.
TEST_F(AheadFixture, ASlowClipsLeadWidensTheWindowAhead) {
    state.playing = true;
    SetLoopMode(PlaybackLoopSettings(), kLoopOff);
    // A lead longer than the window takes its place, so 40 frames are asked for; the lead of 3
    // below leaves the window at its usual size.
    inputs.lead_frames = 40;
    Run();
    EXPECT_EQ(FramesOf(made, false, "", 1).size(), 40u);
    made.clear();
    inputs.lead_frames = 3;
    Run();
    EXPECT_EQ(FramesOf(made, false, "", 1).size(), static_cast<size_t>(kAheadWindowFrames)) << "never below the window";
}

TEST_F(AheadFixture, PlayingInReverseRequestsBehindThePlayhead) {
    state.playing = true;
    state.reverse = true;
    state.current_frame = 50;
    Run();
    const std::vector<int32_t> ahead = FramesOf(made, false, "", 1);
    // The same 25 frames as when playing forward, counted down from 49 to 25.
    ASSERT_EQ(ahead.size(), 25u);
    EXPECT_EQ(ahead.front(), 49);
    EXPECT_EQ(ahead.back(), 25);
}

TEST_F(AheadFixture, PausedAtFrameZeroRequestsAroundThePlayheadAndTheWarmClips) {
    SetClip(50, 0);
    facts.preload.warm = {{"/shots/w/w.0001.exr", 50}};
    Run();
    // When paused, five frames after the playhead come first and then two before it. From frame 0
    // of 50 those two wrap round to 49 and 48.
    EXPECT_EQ(FramesOf(made, false, "", 1), (std::vector<int32_t>{1, 2, 3, 4, 5, 49, 48}));
    std::vector<int32_t> want_warm;
    // A warm clip is asked for under its own path at priority 0: 25 frames ahead, then ten back
    // from its end.
    for (int32_t f = 1; f <= 25; ++f) want_warm.push_back(f);
    for (int32_t f = 49; f >= 40; --f) want_warm.push_back(f);
    want_warm.push_back(0);  // the warm clips at the current frame
    EXPECT_EQ(FramesOf(made, false, "/shots/w/w.0001.exr", 0), want_warm);
}

TEST_F(AheadFixture, BAloneRequestsTrackBFirstWithItsOffset) {
    state.ab_compare_on = true;
    state.ab_view = 2;
    // Called after the compare switch is set, since the facts about track B are worked out from
    // it.
    SetClip(100, 120);
    inputs.track_b_offset = 10;
    state.current_frame = 7;
    Run();
    ASSERT_GE(made.size(), 2u);
    // With an offset of 10, frame 7 of A goes with frame 17 of B. B is the picture on show, so it
    // is asked for before A.
    EXPECT_EQ(made[0], (Request{17, true, "", 2}));
    EXPECT_EQ(made[1], (Request{7, false, "", 2}));
}

TEST_F(AheadFixture, NothingIsRequestedForAnEmptyClip) {
    SetClip(0, 0);
    Run();
    EXPECT_TRUE(made.empty());
}

TEST_F(AheadFixture, PausedOnLayerOneRequestsTheOtherLayersOfTheCurrentFrame) {
    SetClip(20, 0);
    facts.layer_a = 1;
    inputs.layers_of_a = {"beauty", "diffuse", "specular"};
    state.current_frame = 4;
    // The layer on show is already in the cache, which leaves 2 and 0 to be posted. They go to the
    // background queue and not to the recorder.
    cache.Put(FrameID(facts.key_path_a, 4, 1), FakeFrame(facts.key_path_a, 4, 1, 1024));
    Run();
    EXPECT_TRUE(queues.IsInFlight(FrameID(facts.key_path_a, 4, 2), false));
    EXPECT_TRUE(queues.IsInFlight(FrameID(facts.key_path_a, 4, 0), false));
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Background), 2u);
}

TEST_F(AheadFixture, PausedWarmsTheStartOfTheNextRowsAndFillsMovieRows) {
    SetClip(20, 0);
    inputs.current_row = 0;
    // The last number limits how much of a row is warmed: 4 gives the first four of eight frames,
    // and a negative one leaves the row out. The movie row is not posted frame by frame but handed
    // back with its index.
    inputs.rows = {{"/shots/a/a.0001.exr", 20, false, 0},
                   {"/shots/m.mov", 100, true, 0},
                   {"/shots/c/c.0001.exr", 8, false, 4},
                   {"/shots/x/x.0001.exr", 8, false, -2}};
    Run();
    EXPECT_EQ(fills, (std::vector<MovieRowFill>{{1, "/shots/m.mov"}}));
    EXPECT_EQ(asks.scales_asked, std::vector<std::string>{"/shots/c/c.0001.exr"})
        << "only a row about to be requested is asked its scale";
    // The queues hold the path in the form FrameID gives it, so the lookup takes it from there and
    // not from the file name.
    const std::string row_c = FrameID("/shots/c/c.0001.exr").path;
    for (int32_t f = 0; f < 4; ++f) EXPECT_TRUE(queues.IsInFlight(FrameID(row_c, f, 0), false)) << f;
    EXPECT_FALSE(queues.IsInFlight(FrameID(row_c, 4, 0), false));
    EXPECT_FALSE(queues.IsInFlight(FrameID("/shots/x/x.0001.exr", 0, 0), false));
}

TEST_F(AheadFixture, NextShotGetsAtMostFourFramesATick) {
    state.playing = true;
    state.playlist_playback = true;
    inputs.next_shot.row.path = "/shots/n/n.0001.exr";
    // Ten frames are planned, and one tick posts 0 to 3 of them.
    inputs.next_shot.planned_frames = 10;
    Run();
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Background), 4u);
    const std::string next = FrameID("/shots/n/n.0001.exr").path;
    EXPECT_TRUE(queues.IsInFlight(FrameID(next, 3, 0), false));
    EXPECT_FALSE(queues.IsInFlight(FrameID(next, 4, 0), false));
}

// The paused walk of the following rows over a run of ticks, each tick's
// posts then decoded into the cache at their row's scale, with or without the
// settled rows kept between ticks.
struct RowWalk {
    MainLoopState state;
    ClipFacts facts;
    DecodeAheadInputs inputs;
    RAMCache cache{kCacheLimit, nullptr};
    FrameRequestQueues queues;
    RecordedAsks asks;
    SettledPreloadRows settled;
    // Row 0 is the current one and row 2 a movie, so the background posts come from b, limited to
    // four of its eight frames, and from c, where 0 stands for the whole row.
    std::vector<PreloadRowFacts> rows{{"/shots/a/a.0001.exr", 20, false, 0},
                                      {"/shots/b/b.0001.exr", 8, false, 4},
                                      {"/shots/m.mov", 100, true, 0},
                                      {"/shots/c/c.0001.exr", 4, false, 0}};
    std::map<std::string, float>& scales = asks.scales;

    explicit RowWalk(bool keep_settled) {
        TrackSource a;
        a.first_file = rows[0].path;
        a.sequence_count = 20;
        EstablishTrackFacts(a, TrackSource{}, false, "", facts);
        inputs.current_row = 0;
        // The inputs keep a pointer to this object's own member, so a walk must stay where it was
        // built and not be copied.
        if (keep_settled) inputs.settled_rows = &settled;
    }

    // The keys one tick posts ("path frame").
    std::vector<std::string> Tick() {
        // Copied anew at each tick, so a change a test makes to a row takes effect at the next
        // one.
        inputs.rows = rows;
        RunDecodeAheadTick(state, facts, inputs, cache, queues, asks);
        std::vector<std::string> posted;
        FrameID key;
        // Taking a key off the queue does not end its flight. It counts as in flight until Decode
        // forgets it, which is why a second tick before that posts nothing.
        while (queues.TryTake(RequestQueue::Background, key))
            posted.push_back(key.path + " " + std::to_string(key.frame));
        for (const std::string& text : posted) pending.push_back(text);
        return posted;
    }

    void Decode() {
        for (const std::string& text : pending) {
            // Split at the last space, so that a path with spaces in it still comes apart
            // correctly.
            const size_t space = text.rfind(' ');
            const std::string path = text.substr(0, space);
            const FrameID key(path, std::stoi(text.substr(space + 1)), 0);
            FrameDataPtr frame = FakeFrame(path, key.frame, 0, 100);
            // The frame carries the scale it was decoded at, so that a later change of the clip's
            // scale makes it out of date and the row is posted again.
            frame->scale = asks.DecodeScaleOf(path);
            cache.Put(key, frame);
            // Forgotten after the frame is in the cache. A key left in flight would keep its frame
            // from being posted again once the cache loses it.
            queues.Forget(key);
        }
        pending.clear();
    }

    std::vector<std::string> pending;
};

TEST(SettledPreloadRowsTest, APausedWalkPostsWhatItWouldWithoutThemAndAgainWhenTheCacheLosesFrames) {
    // The same script is run with and without the settled rows kept. Keeping them may spare work
    // but must not change a single post.
    const auto run = [](bool keep_settled) {
        RowWalk walk(keep_settled);
        std::vector<std::vector<std::string>> ticks;
        const auto tick = [&] { ticks.push_back(walk.Tick()); };
        tick();  // b's first four frames, all of c
        walk.Decode();
        tick();  // nothing left: both rows settle
        tick();
        // Drops c's frames behind the walk's back; a row once settled has to notice this and be
        // posted again.
        walk.cache.EraseClip("/shots/c/c.0001.exr");
        tick();  // c again
        walk.Decode();
        tick();
        walk.scales["/shots/c/c.0001.exr"] = 0.5f;
        tick();  // c at its new scale
        walk.Decode();
        // Raises b's limit from 4 to 8, so a settled row has four frames to fetch once more.
        walk.rows[1].preload_frames = 8;
        tick();  // the rest of b
        tick();  // in flight: nothing
        walk.Decode();
        tick();
        tick();
        if (keep_settled) {
            // Settled rows are found by their place in the row list, so 1 is b and 3 is c.
            EXPECT_TRUE(walk.settled.rows[1].settled);
            EXPECT_TRUE(walk.settled.rows[3].settled);
        }
        return ticks;
    };
    const std::vector<std::vector<std::string>> with_settled = run(true);
    EXPECT_EQ(with_settled, run(false));
    // Posts per tick: 8 are four of b and four of c, the next two 4s are c after the erase and at
    // its new scale, and the last 4 is the rest of b.
    const std::vector<size_t> want = {8, 0, 0, 4, 0, 4, 4, 0, 0, 0};
    ASSERT_EQ(with_settled.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(with_settled[i].size(), want[i]) << "tick " << i;
}

TEST(AbRequestModeTest, FollowsCompareViewAndTrackBFrames) {
    // B is left out when comparing is off, when it has no frames, or when the view is 0. View 2
    // puts it first, and view 1 asks for it as shown beside A.
    EXPECT_EQ(AbRequestModeOf(false, 10, 2), AbRequestMode::NoB);
    EXPECT_EQ(AbRequestModeOf(true, 0, 2), AbRequestMode::NoB);
    EXPECT_EQ(AbRequestModeOf(true, 10, 2), AbRequestMode::BFirst);
    EXPECT_EQ(AbRequestModeOf(true, 10, 1), AbRequestMode::BShown);
    EXPECT_EQ(AbRequestModeOf(true, 10, 0), AbRequestMode::NoB);
}

}  // namespace decode_ahead_test
