/*
 * Checks the ranking that decides which frames the RAM cache gives up; a lower penalty means a
 * frame is worth more. The first two tests call the penalty functions directly with tables of
 * worked values. The others build a cache and set its playback context before putting frames,
 * because penalties are measured from that playhead. They read the outcome through RAMCacheProbe
 * or from which frames were kept, evicted or refused. Where eviction matters, the budget is a
 * multiple of kFrameBytes, so the number of frames that fit is known.
 */
#include <gtest/gtest.h>

#include <optional>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "media/cache/frame_penalty.h"
#include "media/cache/ram_cache.h"
#include "ram_cache_fixture.h"
#include "tests/media/cache/ram_cache_probe.h"

using namespace ramcachetest;

namespace ram_cache_penalty_test {

struct PlainCase {
    int32_t frame, playhead, count;
    bool reverse, loop;
    int32_t expected;
};

struct RangeCase {
    const char* name;
    int32_t frame, playhead, count;
    PlaybackHint range;
    int32_t expected;
};

// Builds an active hint. `behind` becomes prefetch_frames, the width of the window behind the
// playhead that still ranks as near. The modes used below are 0 for play once, 1 for loop and 2
// for back and forth.
PlaybackHint Range(int32_t mode, int32_t in, int32_t out, int32_t behind, bool reverse = false) {
    PlaybackHint range;
    range.active = true;
    range.end_mode = mode;
    range.reverse = reverse;
    range.in_point = in;
    range.out_point = out;
    range.prefetch_frames = behind;
    return range;
}

const std::vector<std::string> kPlaylist = {"/shots/a.mov", "/shots/b.mov"};
const int kPlaylistId = 0;

// Distance is measured in the direction of play. From playhead 10, frame 59 is 49 away, under half
// of 100, and keeps that value; frame 60 is 50 away and gets 10000 on top. Frame 5 is 95 away
// going round the loop, hence 10095, but without a loop it counts its 5 frames back, 10005. A
// playhead of -97 wraps to 3.
TEST(FramePenaltyTest, PlainPenaltyRanksByTheWayPlaybackGoes) {
    const PlainCase cases[] = {
        {10, 10, 100, false, false, 0},     {15, 10, 100, false, false, 5},  // just ahead
        {59, 10, 100, false, false, 49},                                     // last frame of the near half
        {60, 10, 100, false, false, 10050},                                  // far half: reached last
        {5, 10, 100, false, false, 10005},                                   // behind, no loop: by distance
        {5, 10, 100, false, true, 10095},                                    // behind, looping: by the way round
        {5, 10, 100, true, false, 5},                                        // reverse: behind is ahead
        {3, -97, 100, false, false, 0},                                      // a playhead outside the clip wraps
        {250, 0, 100, false, false, 10250},                                  // a frame beyond the clip is far, not near
        {5, 3, 0, false, false, 2},                                          // unknown length: ahead by distance
        {1, 3, 0, false, false, 10002},                                      //                 behind
        {1, 3, 0, true, false, 2},                                           //                 reverse
    };
    for (const PlainCase& c : cases) {
        EXPECT_EQ(PlainPenalty(c.frame, c.playhead, c.count, c.reverse, c.loop), c.expected)
            << "frame " << c.frame << " playhead " << c.playhead << " count " << c.count;
    }
}

// With a window of 5, frame 47 is 3 behind playhead 50 and costs 3. Frame 44 is 6 behind and falls
// outside, so a loop reaches it after 100 - 6 = 94 frames, and play once adds 10000 to that. Back
// and forth plays 49 frames to the end and 55 back, 104; reversed, 50 down to 0 and 60 up make
// 110.
TEST(FramePenaltyTest, RangePenaltyKeepsTheRangeAndAWindowBehind) {
    PlaybackHint off;
    // In the 20001-frame case, 10000 frames ahead comes out as 4999, about half of 9999, so a far
    // frame of a long range still ranks below the 10000 step.
    const RangeCase cases[] = {
        {"off falls back to the plain rule", 5, 10, 100, off, 10005},
        {"outside [in, out]", 10, 50, 100, Range(0, 20, 80, 5), 19999},
        {"loop, 3 behind, inside the window", 47, 50, 100, Range(1, 0, 99, 5), 3},
        {"loop, 6 behind, the way round", 44, 50, 100, Range(1, 0, 99, 5), 94},
        {"play once, 3 behind", 47, 50, 100, Range(0, 0, 99, 5), 3},
        {"play once, 6 behind", 44, 50, 100, Range(0, 0, 99, 5), 10094},
        {"back and forth, 6 behind, through the end", 44, 50, 100, Range(2, 0, 99, 5), 104},
        {"back and forth reversed", 60, 50, 100, Range(2, 0, 99, 5, true), 110},
        {"long ranges are scaled", 10000, 0, 20001, Range(0, 0, 20000, 0), 4999},
        {"a playhead outside the range uses the whole clip", 90, 85, 100, Range(0, 20, 80, 5), 5},
        {"an out point past the clip ends at its last frame", 99, 0, 100, Range(0, 0, 500, 0), 99},
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(RangePenalty(c.frame, c.playhead, c.count, c.range), c.expected) << c.name;
    }
}

// Steps are added to the distance from the clip's own playhead. Frame 12 is 2 from playhead 10,
// and a layer other than the one shown adds 100000. A clip without a known position takes 20000 in
// place of a distance, then 30000 if the playlist has it or 1000000 if not.
TEST_F(RamCacheTest, PenaltyStepsForOtherClipsAndLayers) {
    RAMCache cache(1'000'000, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 10, 100, 0);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/a.mov", 12, 0)), 2);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/a.mov", 12, 1)), 100002);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/b.mov", 3, 0)), 20000 + 30000);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/gone.mov", 3, 0)), 20000 + 1000000);

    // A clip with a remembered position ranks around it.
    cache.NoteClipPositions({{"/shots/b.mov", ClipPosition{40, 100}}}, &kPlaylistId, "", ClipPosition{});
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/b.mov", 42, 0)), 2 + 30000);

    // With the play range on, listed clips weigh less.
    cache.SetPlaybackHint(Range(1, 0, 99, 5));
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/b.mov", 42, 0)), 2 + 5000);

    // Track B's clip takes no playlist step; its own layer counts.
    cache.SetTrackBClip("/shots/b.mov", 2, 40, 100);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/b.mov", 42, 2)), 2);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, FrameID("/shots/b.mov", 42, 0)), 100002);
}

TEST_F(RamCacheTest, AFrameSharedThroughAnAliasIsWorthItsBestName) {
    RAMCache cache(1'000'000, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 10, 100, 0);
    const FrameID served("/rows/a_copy.mov", 11, 0);
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, served), 20000 + 1000000);
    cache.SetAlias("/shots/a.mov", "/rows/a_copy.mov");
    // The stored frame now also counts as frame 11 of a.mov, 1 ahead of playhead 10, and the lower
    // of its two penalties holds. Ranked by its own path alone, a frame in use on track A would be
    // among the first to go.
    EXPECT_EQ(RAMCacheProbe::PenaltyOf(cache, served), 1);
}

TEST_F(RamCacheTest, EvictionTakesTheHighestPenaltyFirst) {
    RAMCache cache(5 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    // Frame 10 goes in first but is the last of the three to be evicted, so the choice follows the
    // penalty and not the age.
    for (int32_t f : {10, 50, 90, 1, 2}) PutFrame(cache, "/shots/a.mov", f);
    // Penalties: 10 -> 10, 50 -> 10050, 90 -> 10010, 1 -> 1, 2 -> 2.
    const struct {
        int32_t put;
        int32_t evicted;
    } steps[] = {{0, 50}, {3, 90}, {4, 10}};
    for (const auto& step : steps) {
        // The cache is full before each put and the frames are equally large, so one eviction
        // makes room and the used bytes stay at five frames.
        PutFrame(cache, "/shots/a.mov", step.put);
        EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/a.mov", step.put, 0), 1.0f)) << step.put;
        EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", step.evicted, 0), 1.0f)) << step.evicted;
        EXPECT_EQ(cache.UsedBytes(), 5 * kFrameBytes);
    }
}

// Frame 99 ranks behind 0, 1 and 2, so no held frame is worth giving up for it. The refusal must
// leave the contents, the change count and the bytes as they were, but it does record a
// reservation for the frame.
TEST_F(RamCacheTest, AFrameWorthLessThanEverythingHeldIsRefusedAndReserved) {
    RAMCache cache(3 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    for (int32_t f : {0, 1, 2}) PutFrame(cache, "/shots/a.mov", f);
    const uint64_t changes = cache.ChangeCount();
    PutFrame(cache, "/shots/a.mov", 99);  // just behind the playhead: 10001
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 99, 0), 1.0f));
    EXPECT_EQ(cache.ChangeCount(), changes);
    EXPECT_EQ(cache.UsedBytes(), 3 * kFrameBytes);
    EXPECT_TRUE(cache.IsRankedClip("/shots/a.mov"));
    EXPECT_TRUE(cache.ReservedOverBudget(FrameID("/shots/a.mov", 99, 0), 1.0f));
}

// A refusal is routine while a long clip plays: the console never counts it
// as an error; it is a traced line, there only when tracing was asked for.
TEST_F(RamCacheTest, ARefusedFrameIsNoErrorInTheConsole) {
    // Each pass first takes out the lines already waiting, so only its own refusal is counted. The
    // budget holds one frame: frame 0 fills it and frame 99 is turned away.
    for (const bool verbose : {false, true}) {
        detail::SetVerboseLoggingForTest(verbose);
        (void)ConsoleStore().TakeWaiting();
        RAMCache cache(kFrameBytes, nullptr);
        cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
        PutFrame(cache, "/shots/a.mov", 0);
        PutFrame(cache, "/shots/a.mov", 99);
        ASSERT_FALSE(cache.HasFrameAtScale(FrameID("/shots/a.mov", 99, 0), 1.0f));
        int refusals = 0;
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test.
            if (line.text.rfind("[RAMCache] Put failed", 0) != 0) continue;
            ++refusals;
            EXPECT_TRUE(line.verbose) << line.text;  // the console shows it at Debug
        }
        EXPECT_EQ(refusals, verbose ? 1 : 0) << "verbose " << verbose;
    }
    detail::SetVerboseLoggingForTest(std::nullopt);
}

TEST_F(RamCacheTest, EqualPenaltiesEvictUnlessBothFramesBelongToScreenClips) {
    RAMCache cache(3 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 0, 100, 0);
    // Frames of a listed clip without a position all weigh 50000.
    for (int32_t f : {0, 1, 2}) PutFrame(cache, "/shots/b.mov", f);
    // Four frames of 50000 compete for three places; on a tie the new frame wins and a held one
    // goes.
    PutFrame(cache, "/shots/b.mov", 3);
    EXPECT_TRUE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 3, 0), 1.0f));

    // On track B the same frames weigh 20000 each and are screen-clip frames.
    cache.SetTrackBClip("/shots/b.mov", 0, 0, 0);
    // Here the tie is at 20000 between frames of a clip on screen, and the held ones stay.
    PutFrame(cache, "/shots/b.mov", 4);
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 4, 0), 1.0f));
    EXPECT_EQ(cache.UsedBytes(), 3 * kFrameBytes);
}

TEST_F(RamCacheTest, UnderAShortageAScreenFrameDisplacesTheWorstOffScreenFrame) {
    RAMCache cache(3 * kFrameBytes, nullptr);
    cache.SetPlaybackContext("/shots/a.mov", kPlaylist, &kPlaylistId, 50, 100, 0);
    cache.SetPlaybackHint(Range(0, 0, 99, 0));
    cache.NoteClipPositions({{"/shots/b.mov", ClipPosition{5, 100}}}, &kPlaylistId, "", ClipPosition{});
    PutFrame(cache, "/shots/a.mov", 50);
    PutFrame(cache, "/shots/a.mov", 51);
    PutFrame(cache, "/shots/b.mov", 5);           // off screen, at its remembered position: 5000
    const FrameID behind("/shots/a.mov", 40, 0);  // just played: 10090

    // The range plays once with no window behind, so frame 40 costs 10000 + 90. That is more than
    // b.mov's 5000, and by rank alone it is refused.
    PutFrame(cache, "/shots/a.mov", 40);
    EXPECT_FALSE(cache.HasFrameAtScale(behind, 1.0f));

    // The limit goes up first so that the shortage cap, not the limit, holds the cache at three
    // frames. The second SetLimit puts the cap into effect.
    cache.SetLimit(10 * kFrameBytes);
    cache.SetShortageCap(3 * kFrameBytes);
    cache.SetLimit(10 * kFrameBytes);
    PutFrame(cache, "/shots/a.mov", 40);
    EXPECT_TRUE(cache.HasFrameAtScale(behind, 1.0f));
    // Under the cap b.mov's frame gives way although its penalty is the lower one, because its
    // clip is not on screen.
    EXPECT_FALSE(cache.HasFrameAtScale(FrameID("/shots/b.mov", 5, 0), 1.0f));
    EXPECT_EQ(cache.UsedBytes(), 3 * kFrameBytes);
}

}  // namespace ram_cache_penalty_test
