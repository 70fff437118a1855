#include "app/playback/playback_start_hold.h"

#include "foundation/fnv1a.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/frame_data.h"
#include "model/frame_id.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> FrameRun(int32_t first, int32_t count) {
    std::vector<int32_t> frames(static_cast<size_t>(count));
    std::iota(frames.begin(), frames.end(), first);
    return frames;
}

TEST(StartHoldFrames, CountFollowsTheDecodeLatencyWithinTheRange) {
    struct Case {
        const char* what;
        int32_t latency;
        int32_t in_point;
        int32_t out_point;
        size_t expected;
    };
    const Case cases[] = {
        {"latency 20 waits for 24", 20, 0, -1, 24},
        {"unmeasured waits for 5", 0, 0, -1, 5},
        {"never more than 64", 90, 0, -1, 64},
        {"never more than the in..out span", 20, 10, 19, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartHoldRange range;
        range.frame_count = 200;
        range.frame_on_screen = 10;
        range.in_point = c.in_point;
        range.out_point = c.out_point;
        range.decode_latency = c.latency;
        EXPECT_EQ(StartHoldFrames(range).size(), c.expected);
    }
}

TEST(StartHoldFrames, WrapsAtTheEndOnlyWhenLooping) {
    StartHoldRange range;
    range.frame_count = 100;
    range.in_point = 10;
    range.out_point = 50;
    range.frame_on_screen = 48;
    range.loop_mode = 1;
    EXPECT_EQ(StartHoldFrames(range), (std::vector<int32_t>{48, 49, 50, 10, 11}));

    range.loop_mode = 0;
    EXPECT_EQ(StartHoldFrames(range), (std::vector<int32_t>{48, 49, 50}));
    range.loop_flag = true;  // the toggle loops in every mode but back and forth
    EXPECT_EQ(StartHoldFrames(range), (std::vector<int32_t>{48, 49, 50, 10, 11}));
    range.loop_mode = 3;
    EXPECT_EQ(StartHoldFrames(range), (std::vector<int32_t>{48, 49, 50}));

    range.loop_mode = 1;
    range.reverse = true;
    range.frame_on_screen = 11;
    EXPECT_EQ(StartHoldFrames(range), (std::vector<int32_t>{11, 10, 50, 49, 48}));
    range.frame_on_screen = 2;  // clamped into the range first
    range.reverse = false;
    EXPECT_EQ(StartHoldFrames(range), FrameRun(10, 5));
}

TEST(ScaleMismatch, OnlyASetScaleFurtherThanATolerance) {
    EXPECT_FALSE(IsScaleMismatched(0.0f, 0.5f));
    EXPECT_FALSE(IsScaleMismatched(0.5f, 0.505f));
    EXPECT_TRUE(IsScaleMismatched(0.5f, 0.25f));
}

// A movie on A whose thread is ready, with a RAM cache of its own.
struct StartHoldFixture : ::testing::Test {
    MovieStartContext context;
    MovieStartInputs inputs;
    RAMCache cache{uint64_t{1} << 26, nullptr};
    const std::string key = FrameID("/m/Clip.mov").path;

    StartHoldFixture() {
        inputs.playing = true;
        inputs.movie_path_a = "/m/Clip.mov";
        inputs.preload_all_to_ram = true;
        inputs.range.frame_count = 100;
        inputs.movie.clip_hash = Fnv1a64(key);
        inputs.movie.readiness = 1;
    }
    // The clip's frames first .. first + count - 1, decoded at `scale`.
    void CacheFrames(int32_t first, int32_t count, float scale = 1.0f) {
        for (int32_t f = first; f < first + count; ++f) {
            FrameDataPtr frame = MakeFrameData();
            frame->id = FrameID(key, f, 0);
            frame->state = kFrameStateReady;
            frame->width = 2;
            frame->height = 2;
            frame->scale = scale;
            frame->byte_size = 16;
            frame->pixels = std::make_shared<std::vector<uint8_t>>(16);
            frame->filled = true;
            cache.Put(frame->id, frame);
        }
    }
    bool Tick(double now) {
        inputs.now = now;
        return HoldMovieStartForCache(context, inputs, cache);
    }
};

// Held at another scale than the one asked for, the frames about to arrive
// are not the cached ones: the hold waits its second although the frames
// ahead are in the cache. With nothing held the frames ahead are awaited for
// half a second, as for any clip.
TEST_F(StartHoldFixture, FramesHeldAtAnotherScaleHoldOneSecondThoughTheyAreCached) {
    struct Case {
        const char* what;
        float stored;  // 0: nothing held
        float wanted;
        bool held_at_once;
        bool held_after_half_a_second;
    };
    const Case cases[] = {
        {"held at full size, asked at half", 1.0f, 0.5f, true, true},
        {"held at the asked scale", 0.5f, 0.5f, false, false},
        {"nothing held", 0.0f, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache.Clear();
        if (c.stored > 0.0f) CacheFrames(0, 5, c.stored);
        context.hold = MovieStartHold{};
        inputs.playing = true;
        inputs.wanted_scale = c.wanted;
        EXPECT_EQ(Tick(5.0), c.held_at_once);
        EXPECT_EQ(Tick(5.6), c.held_after_half_a_second);
        EXPECT_EQ(Tick(5.99), c.held_after_half_a_second);
        EXPECT_FALSE(Tick(6.0));
    }
}

TEST_F(StartHoldFixture, HoldsUntilTheFramesAheadAreCachedThenNeverAgainWhilePlaying) {
    EXPECT_TRUE(Tick(0.0));
    EXPECT_EQ(context.published_key_hash.load(), inputs.movie.clip_hash);
    CacheFrames(0, 4);
    EXPECT_TRUE(Tick(0.05));  // one of the five frames ahead is missing
    CacheFrames(4, 1);
    EXPECT_FALSE(Tick(0.1));
    EXPECT_EQ(context.hold.state, MovieStartHold::kDone);
    cache.Clear();
    EXPECT_FALSE(Tick(0.2));  // done until playback stops

    inputs.playing = false;
    EXPECT_FALSE(Tick(0.3));
    EXPECT_EQ(context.hold.state, MovieStartHold::kIdle);
    inputs.playing = true;
    EXPECT_TRUE(Tick(0.4));  // a new start holds again
}

// The movie fill's measured lead reaches the hold: with a lead of 20 frames
// the hold waits for 24 frames ahead, not the 5 of an unmeasured clip.
TEST_F(StartHoldFixture, TheMovieFillsMeasuredLeadSetsHowFarAheadTheHoldWaits) {
    FilmThreadShared film;
    film.Track(0).clip_key_hash.store(Fnv1a64(key));
    film.Track(0).intra_state.store(1);
    film.intra_fill_lead.store(20);
    inputs.movie = ReadTrackAMovieThread(film);
    CacheFrames(0, 23);
    EXPECT_TRUE(Tick(0.0)) << "frame 23 of the 24 ahead is missing";
    CacheFrames(23, 1);
    EXPECT_FALSE(Tick(0.05));
}

TEST_F(StartHoldFixture, FramesThatNeverArriveHoldHalfASecondAfterTheClipWasReady) {
    EXPECT_TRUE(Tick(10.0));
    EXPECT_TRUE(Tick(10.49));
    EXPECT_FALSE(Tick(10.5));
    EXPECT_FALSE(Tick(10.6));
}

TEST_F(StartHoldFixture, AMovieThatNeverOpensHoldsAtMostOneSecond) {
    inputs.movie.clip_hash = 12345;  // the thread works on another clip
    EXPECT_TRUE(Tick(1.0));
    EXPECT_TRUE(Tick(1.99));
    EXPECT_FALSE(Tick(2.0));
    EXPECT_FALSE(Tick(2.5));
}

TEST_F(StartHoldFixture, NothingHoldsWithoutWholeClipsInRamForSequencesOrWhileTheGateWaits) {
    inputs.preload_all_to_ram = false;
    EXPECT_FALSE(Tick(0.0));

    MovieStartContext fresh;
    inputs.preload_all_to_ram = true;
    inputs.movie_path_a.clear();  // an image sequence
    inputs.now = 0.0;
    EXPECT_FALSE(HoldMovieStartForCache(fresh, inputs, cache));
    EXPECT_EQ(fresh.hold.state, MovieStartHold::kDone);

    MovieStartContext gated;
    inputs.movie_path_a = "/m/Clip.mov";
    inputs.gate_state = 1;
    EXPECT_FALSE(HoldMovieStartForCache(gated, inputs, cache));  // the gate holds for it
}

}  // namespace
