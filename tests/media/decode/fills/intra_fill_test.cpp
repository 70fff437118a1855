// The intra fill's choices: which frame comes next along playback or coarse
// to fine, how long a tried frame is left alone, and its log lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <vector>

#include "media/decode/fills/intra_fill.h"

namespace {

FrameSettled SettledIn(const std::set<int32_t>& frames) {
    return [frames](int32_t frame) { return frames.count(frame) != 0; };
}

// Every frame the picker gives, each settled in turn, until it gives -1.
std::vector<int32_t> CoarseToFineOrder(int32_t count, int32_t start) {
    std::set<int32_t> settled;
    std::vector<int32_t> order;
    for (int32_t frame; (frame = NextFrameCoarseToFine(count, start, SettledIn(settled))) >= 0;) {
        order.push_back(frame);
        settled.insert(frame);
        if (order.size() > 100) break;
    }
    return order;
}

TEST(IntraFillPickers, CoarseToFineSpreadsOverTheClipFirst) {
    EXPECT_EQ(CoarseToFineOrder(10, 0), (std::vector<int32_t>{0, 9, 8, 4, 2, 6, 1, 3, 5, 7}));
    EXPECT_EQ(CoarseToFineOrder(1, 0), (std::vector<int32_t>{0}));
    EXPECT_EQ(CoarseToFineOrder(2, 1), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(CoarseToFineOrder(0, 0), (std::vector<int32_t>{}));
}

TEST(IntraFillPickers, AlongPlaybackWalksFromThePlayheadInsideTheRange) {
    struct Case {
        int32_t count, playhead;
        bool reverse, wrap;
        int32_t offset, limit, in, out;
        std::set<int32_t> settled;
        int32_t expected;
    };
    const Case cases[] = {
        {100, 10, false, false, 2, 0, 0, -1, {}, 12},        // the lead past the playhead
        {100, 10, false, false, 0, 0, 0, -1, {10, 11}, 12},  // settled frames are passed over
        {100, 10, true, false, 0, 0, 0, -1, {10}, 9},        // backwards
        {20, 18, false, true, 0, 0, 5, 19, {18, 19}, 5},     // wraps to the in point
        {20, 18, false, false, 0, 0, 5, 19, {18, 19}, -1},   // no wrap: the walk ends
        {20, 3, false, false, 0, 0, 10, 5, {3}, 4},          // out below in: the whole clip
        {20, 2, false, false, 0, 0, 5, 15, {}, 2},           // playhead outside: the whole clip
        {20, 0, false, false, 0, 3, 0, -1, {0, 1, 2}, -1},   // the limit stops the walk
        {0, 0, false, true, 0, 0, 0, -1, {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextFrameAlongPlayback(c.count, c.playhead, c.reverse, c.wrap, c.offset, c.limit, c.in, c.out,
                                         SettledIn(c.settled)),
                  c.expected)
            << c.count << " " << c.playhead << " " << c.in << ".." << c.out;
}

// Off screen the window's budget bounds the fill; without one the first two
// seconds come before the coarse-to-fine pick.
TEST(IntraFillPickers, OffScreenFillsTheStartTheWindowWants) {
    struct Case {
        const char* name;
        int32_t picked, budget, count;
        double fps;
        bool on_screen;
        std::set<int32_t> settled;
        int32_t expected;
    };
    const Case cases[] = {
        {"budget: its first open frame", 50, 10, 100, 24.0, false, {0, 1}, 2},
        {"budget met: nothing", 50, 3, 100, 24.0, false, {0, 1, 2}, -1},
        {"budget past the clip", 50, 500, 4, 24.0, false, {0, 1, 2, 3}, -1},
        {"no budget: two seconds first", 50, -1, 100, 24.0, false, {0}, 1},
        {"two seconds held: the pick",
         50,
         -1,
         100,
         10.0,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         50},
        {"no frame rate: 24", 50, -1, 100, 0.0, false, std::set<int32_t>(), 0},
        {"on screen: the pick", 50, -1, 100, 24.0, true, {}, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitToPreloadBudget(c.picked, c.budget, c.count, c.fps, c.on_screen, SettledIn(c.settled)),
                  c.expected)
            << c.name;
    // At 24 fps the two seconds end before frame 48.
    std::set<int32_t> start;
    for (int32_t frame = 0; frame < 47; ++frame) start.insert(frame);
    EXPECT_EQ(LimitToPreloadBudget(90, -1, 100, 24.0, false, SettledIn(start)), 47);
    start.insert(47);
    EXPECT_EQ(LimitToPreloadBudget(90, -1, 100, 24.0, false, SettledIn(start)), 90);

    // The plan's count, never under two seconds, never past the clip.
    EXPECT_EQ(LongGopFrameTarget(20, 100, 30.0), 60);
    EXPECT_EQ(LongGopFrameTarget(90, 100, 30.0), 90);
    EXPECT_EQ(LongGopFrameTarget(20, 40, 30.0), 40);
    EXPECT_EQ(LongGopFrameTarget(-1, 100, 0.0), 48);
    EXPECT_EQ(LongGopFrameTarget(-1, 0, 24.0), 48) << "an unknown count does not cap";
}

TEST(FillRunTable, ARunIsClaimedOnceAtItsScaleAndLeftAloneFiveSecondsAfter) {
    FillRunTable table;
    ASSERT_TRUE(ClaimFillRun(table, 7, 0.5f, 1000));
    EXPECT_FALSE(ClaimFillRun(table, 7, 0.5f, 1001)) << "running";
    EXPECT_TRUE(FillRunHeld(table, 7, 0.5f, 1001));
    EXPECT_TRUE(FillRunGoing(table, 0.5f));
    EXPECT_FALSE(FillRunGoing(table, 0.25f));
    FinishFillRun(table, 7, 0.5f, 2000);
    EXPECT_FALSE(FillRunGoing(table, 0.5f));
    EXPECT_FALSE(ClaimFillRun(table, 7, 0.5f, 6999)) << "waiting for its retry time";
    EXPECT_TRUE(ClaimFillRun(table, 7, 0.5f, 7000));
    EXPECT_TRUE(ClaimFillRun(table, 7, 0.25f, 7001)) << "a new scale takes a running record over";
    FinishFillRun(table, 7, 0.5f, 7002);
    EXPECT_TRUE(table.runs.at(7).running) << "the end of the old scale's run leaves the new one going";
}

// The film thread's claim waits on no retry time, only on a run that goes,
// and a claim of its own keeps the fill's workers off the frame.
TEST(FillRunTable, TheFilmThreadClaimsAFrameNoRunIsOn) {
    FillRunTable table;
    int64_t since = -1;
    ASSERT_TRUE(ClaimFillRun(table, 4, 1.0f, 100));
    EXPECT_FALSE(ClaimRunForFilm(table, 4, 1.0f, 150, since)) << "a fill worker is on it";
    EXPECT_EQ(since, 100);
    EXPECT_TRUE(ClaimRunForFilm(table, 4, 0.5f, 150, since)) << "another scale";
    FinishFillRun(table, 4, 0.5f, 200);
    EXPECT_TRUE(ClaimRunForFilm(table, 4, 0.5f, 300, since)) << "a finished run's wait does not hold it";
    EXPECT_FALSE(ClaimFillRun(table, 4, 0.5f, 310)) << "the film thread is on it";
    FinishFillRun(table, 4, 0.5f, 400);
    EXPECT_FALSE(ClaimFillRun(table, 4, 0.5f, 5399)) << "posted, on its way to the cache";
}

TEST(FillRunTable, AFrameIsLeftToTheFillWhenItsPictureComesInTime) {
    struct Case {
        int64_t due, now;
        int32_t fill_ms;
        double own_ms;
        int64_t needed;
        bool left;
    };
    const Case cases[] = {
        {500, 100, 450, 0.0, INT64_MAX, true},  // paused, not the playhead: never needed soon
        {500, 100, 450, 0.0, 600, true},        // due before playback reaches it
        {500, 100, 450, 50.0, 100, false},      // needed now, our own decode ends first
        {140, 100, 450, 50.0, 100, true},       // needed now, the fill's comes first
        {500, 100, 450, 0.0, 100, true},        // needed now, no time of ours: the fill is part way through
        {INT64_MAX, 100, 0, 50.0, 200, false},  // the fill's decode time is not known
        {INT64_MAX, 100, 0, 0.0, 100, false},   // neither side's is known: ours comes first
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeavesFrameToFill({.fill_due_ms = c.due, .fill_decode_ms = c.fill_ms}, c.now, c.own_ms, c.needed),
                  c.left)
            << c.due << " " << c.now << " " << c.fill_ms << " " << c.own_ms << " " << c.needed;
}

TEST(FillRunTable, AClaimDropsOnlyIdleRunsThatAreDue) {
    FillRunTable table;
    ASSERT_TRUE(ClaimFillRun(table, 1, 1.0f, 0));
    ASSERT_TRUE(ClaimFillRun(table, 2, 1.0f, 0));
    ASSERT_TRUE(ClaimFillRun(table, 3, 1.0f, 0));
    FinishFillRun(table, 1, 1.0f, 0);     // due at 5000
    FinishFillRun(table, 2, 1.0f, 4000);  // due at 9000
    EXPECT_FALSE(ClaimFillRun(table, 3, 1.0f, 6000)) << "a refused claim changes nothing";
    EXPECT_EQ(table.runs.size(), 3u);
    ASSERT_TRUE(ClaimFillRun(table, 4, 1.0f, 6000));
    EXPECT_EQ(table.runs.count(1), 0u) << "idle and due";
    EXPECT_EQ(table.runs.count(2), 1u) << "still waiting";
    EXPECT_EQ(table.runs.count(3), 1u) << "running";
}

TEST(IntraFillRefusals, ARefusedFrameIsTriedOnceMoreThenSkipped) {
    FillRefusalTally tally;
    int refused = 0, tries = 0;
    const auto refuse = [&] {
        ++tries;
        throw std::bad_alloc();
        return true;
    };
    EXPECT_EQ(tally.DecodeFillFrameWithRetry(4, refuse, [&] { ++refused; }), 2);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(tally.skipped, 1);
    // Refused once, then decoded: no skip.
    tries = 0;
    const auto second_try_works = [&] {
        if (++tries == 1) throw std::bad_alloc();
        return true;
    };
    EXPECT_EQ(tally.DecodeFillFrameWithRetry(5, second_try_works, {}), 0);
    EXPECT_EQ(tally.DecodeFillFrameWithRetry(6, [] { return false; }, {}), 1);
    EXPECT_EQ(tally.skipped, 1);
    EXPECT_EQ(tally.refusals, 3);
}

TEST(IntraFillWorkers, ViewerTrackMatchTellsWhichTrackShowsTheClip) {
    struct Case {
        std::string a, b;
        bool b_shown;
        bool is_a, is_b, b_only, on_screen;
    };
    const Case cases[] = {
        {"/c.mov", "/d.mov", false, true, false, false, true},
        {"/c.mov", "/c.mov", false, true, true, false, true},  // on both tracks: A's
        {"/d.mov", "/c.mov", true, false, true, true, true},
        {"/d.mov", "/c.mov", false, false, true, true, false},  // B hidden by the view
        {"/d.mov", "/e.mov", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ViewerTrackFlags flags = FilmScreenState(c.a, c.b, "/c.mov", c.b_shown);
        EXPECT_EQ(flags.is_a, c.is_a) << c.a << " " << c.b;
        EXPECT_EQ(flags.is_b, c.is_b) << c.a << " " << c.b;
        EXPECT_EQ(flags.b_only, c.b_only) << c.a << " " << c.b;
        EXPECT_EQ(flags.on_screen, c.on_screen) << c.a << " " << c.b << " " << c.b_shown;
    }
}

TEST(IntraFillWorkers, BudgetAndEventLines) {
    EXPECT_EQ(IntraFillWorkerBudget(2), 1);
    EXPECT_EQ(IntraFillWorkerBudget(3), 1);
    EXPECT_EQ(IntraFillWorkerBudget(6), 4);
    EXPECT_EQ(IntraFillWorkerBudget(32), 8);
    EXPECT_EQ(IntraFillEventText("a.mov", 0, 4, true, 0),
              "[IntraFill] decoder 1/4 started for a.mov: the fill started");
    EXPECT_EQ(IntraFillEventText("a.mov", 2, 4, false, 5),
              "[IntraFill] decoder 3/4 stopped for a.mov: the film is in RAM");
    EXPECT_EQ(IntraFillEventText("a.mov", 1, 4, false, 9), "[IntraFill] decoder 2/4 stopped for a.mov: ?");
    EXPECT_EQ(CloseFillWaitText(0, 3), "[Close] 0 fills still running after 3 ms");
    EXPECT_EQ(IntraFillStateOf("/never/filled.mov"), "no fill thread");
}

}  // namespace

TEST(IntraFillPacing, TheLeadCoversTheDecodeToRamLatency) {
    struct Case {
        std::vector<int32_t> samples;
        int32_t average_ms;
        double fps;
        int32_t lead;
    };
    const Case cases[] = {
        {{}, 0, 24.0, 2},                                         // nothing measured: the film thread's lead
        {{}, 50, 24.0, 5},                                        // twice the average: 100 ms, 2.4 frames
        {{}, -3, 24.0, 2},                                        // a bad average counts as none
        {{100}, 0, 0.0, 5},                                       // no frame rate: 24
        {{10, 10, 10, 10, 10, 10, 10, 10, 10, 500}, 0, 25.0, 3},  // the 90th percentile leaves the outlier
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 1000}, 0, 50.0, 10},
        {{5000}, 0, 60.0, 48},  // at most 48
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntraFillLeadFrames(DecodeTimeP90(c.samples), c.average_ms, c.fps), c.lead)
            << c.samples.size() << " samples";
    EXPECT_EQ(IntraFillLeadFrames(40, 0, 25.0), 3);
    EXPECT_EQ(IntraFillLeadFrames(1000, 0, 60.0), 48);
}

TEST(IntraFillPacing, TheNinetiethPercentileRanksTheNewestSixteen) {
    EXPECT_EQ(DecodeTimeP90({}), -1);
    EXPECT_EQ(DecodeTimeP90({7}), 7);
    EXPECT_EQ(DecodeTimeP90({5, 1, 9}), 9);
    EXPECT_EQ(DecodeTimeP90({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), 9);
    std::vector<int32_t> seventeen(16, 1);
    seventeen.push_back(1000);  // past the ring: not a sample
    EXPECT_EQ(DecodeTimeP90(seventeen), 1);
}

TEST(IntraFillPacing, FramesInFlightFollowATwentiethOfTheLimit) {
    const uint64_t hd = 1920ull * 1080 * 3;
    EXPECT_EQ(FramesInFlightCap(0, 1ull << 30), 16) << "unknown frame size";
    EXPECT_EQ(FramesInFlightCap(hd, 20 * hd * 5), 5);
    EXPECT_EQ(FramesInFlightCap(hd, hd), 2) << "a small cache still lets two through";
    EXPECT_EQ(FramesInFlightCap(hd, 64ull << 30), 16);
}

TEST(IntraFillWorkers, OneCameraRawFillDecodesAtATime) {
    ASSERT_TRUE(TryTakeCameraRawTurn());
    EXPECT_FALSE(TryTakeCameraRawTurn()) << "a second camera-raw fill waits";
    GiveBackCameraRawTurn();
    EXPECT_TRUE(TryTakeCameraRawTurn());
    GiveBackCameraRawTurn();
}

TEST(IntraFillPacing, ReadAheadTargetAndCacheShare) {
    EXPECT_EQ(ReadAheadFrameTarget(0, 23.976), 25);
    EXPECT_EQ(ReadAheadFrameTarget(10, 0.0), 34);
    EXPECT_EQ(ReadAheadFrameTarget(5, 25.0), 30);
    EXPECT_EQ(FramesFittingCacheShare(48, uint64_t{1} << 30, 1920ull * 1080 * 4), 19);
    EXPECT_EQ(FramesFittingCacheShare(10, uint64_t{1} << 30, 1920ull * 1080 * 4), 10);
    EXPECT_EQ(FramesFittingCacheShare(48, 1000, 1920ull * 1080 * 4), 1);
    EXPECT_EQ(FramesFittingCacheShare(48, 1000, 0), 48);
}

TEST(IntraFillPacing, AtTheSoftLimitThePlayingClipFillsAWindowAhead) {
    const uint64_t frame = 1000;
    EXPECT_EQ(FillWindowLength(24.0, 3, 1000000, frame), 27) << "a second plus the lead";
    EXPECT_EQ(FillWindowLength(23.976, 3, 1000000, 0), 27) << "size unknown: no RAM bound";
    EXPECT_EQ(FillWindowLength(24.0, 3, 100000, frame), 15) << "15 % of the limit";
    EXPECT_EQ(FillWindowLength(24.0, 3, 10000, frame), 5) << "never below the lead + 2";
    EXPECT_EQ(FillWindowLength(0.0, 2, 1000000, frame), 26) << "no frame rate: 24";
    EXPECT_EQ(FillWindowLength(24.0, 0, 1000000, frame), 25) << "no lead still asks one frame beyond the second";

    EXPECT_EQ(FramesAhead(10, 15, false, 100), 5);
    EXPECT_EQ(FramesAhead(98, 2, false, 100), 4) << "wraps";
    EXPECT_EQ(FramesAhead(10, 5, true, 100), 5) << "backwards";

    EXPECT_EQ(WindowAheadPause(30, 27, 24.0), 166) << "four frames at 24 fps";
    EXPECT_EQ(WindowAheadPause(20, 27, 24.0), 10) << "already near: the shortest pause";
    EXPECT_EQ(WindowAheadPause(200, 27, 24.0), 250);
}
