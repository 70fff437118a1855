// Track A's film thread decoding ahead: the window the cache allows, the
// paused look-ahead, reverse chunks and the pictures it posts.
#include <algorithm>
#include <set>
#include <thread>

#include "media/decode/film_threads/film_thread_rules.h"
#include "tests/media/decode/film_threads/film_thread_fixture.h"

namespace {

using filmtest::FilmThreadFixture;
using filmtest::MakePatternMovie;
using moviefixtures::Clip;

constexpr uint64_t kPatternFrameBytes = 64 * 48 * 3;

class FilmThreadAheadTest : public FilmThreadFixture, public ::testing::WithParamInterface<bool> {};

// Room for 100 frames: the window is 95 frames past the playhead, with or
// without "preload all" (whose budget share is reached before the window).
TEST_P(FilmThreadAheadTest, PlayingFillsTheCacheUpToTheWindowAndHolds) {
    const std::string& path = MakePatternMovie(240, 24);
    shared_.preferences.preload_all_to_ram.store(GetParam());
    MakeCache(100 * kPatternFrameBytes);
    movies_.playing.store(true);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);

    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 95); }));
    PumpFor(std::chrono::milliseconds(300));

    std::vector<int32_t> frames = PostedFramesOf(path);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    ASSERT_EQ(frames.size(), 96u);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 95);  // playhead + window: the thread holds there
    EXPECT_LE(cache_->UsedBytes(), cache_->Limit());
    ExpectEveryPictureMatches();
}

INSTANTIATE_TEST_SUITE_P(FilmThreadPreloadAll, FilmThreadAheadTest, ::testing::Bool());

// While track A's intra fill decodes a lead ahead of the playhead, the film
// thread jumps that far once the playhead is in RAM instead of reading the
// frames the fill is already on.
TEST_F(FilmThreadFixture, FilmThreadJumpsAheadByTheLeadTheIntraFillPublishes) {
    const std::string& path = moviefixtures::PathOf(Clip::MotionJpeg420);
    shared_.preferences.preload_all_to_ram.store(true);
    shared_.intra_fill_lead.store(20);
    MakeCache(64ull << 20);
    movies_.playing.store(true);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    const bool jumped = PumpUntil([&] { return CacheHolds(path, 20); });
    shared_.intra_fill_lead.store(0);
    ASSERT_TRUE(jumped);
    for (const int32_t frame : PostedFramesOf(path)) {
        if (frame == 20) break;
        EXPECT_LT(frame, 10) << "read before the jump";
    }
}

TEST_F(FilmThreadFixture, FilmThreadPausedDecodesTheLookAheadAndFollowsThePlayhead) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);

    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));
    PumpFor(std::chrono::milliseconds(200));
    const std::vector<int32_t> first = PostedFramesOf(path);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 10);

    shared_.Track(kFilmTrackA).dynamic_target.store(30);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 40); }));
    PumpFor(std::chrono::milliseconds(200));
    const std::vector<int32_t> frames = PostedFramesOf(path);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 40);
    ExpectEveryPictureMatches();
}

// Paused mid-clip, track B's thread reads its look-ahead and then the frames
// behind the playhead while the cache has room: the A/B difference band,
// which never decodes, finds every frame of B in RAM.
// Both when the look-ahead ends inside the clip and when it reaches the end.
TEST_F(FilmThreadFixture, FilmThreadBPausedFillsTheFramesBehindThePlayheadToo) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);  // 60 frames
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackB, path, 30);
    Start(kFilmTrackB);
    const auto holds_up_to = [&](int32_t last) {
        for (int32_t frame = 0; frame <= last; ++frame)
            if (!CacheHolds(path, frame)) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return holds_up_to(30); })) << ::testing::PrintToString(PostedFramesOf(path));
    cache_->Clear();
    shared_.Track(kFilmTrackB).dynamic_target.store(50);
    ASSERT_TRUE(PumpUntil([&] { return holds_up_to(59); })) << ::testing::PrintToString(PostedFramesOf(path));
    ExpectEveryPictureMatches();
}

// A main loop that lags (a long tick) takes no frames while steps keep asking
// for seeks: the thread holds once a window of frames waits untaken, instead
// of posting every step's look-ahead again.
TEST_F(FilmThreadFixture, FilmThreadHoldsWhileItsPostedFramesWaitUntaken) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);  // 60 frames
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    FilmTrackShared& track = shared_.Track(kFilmTrackA);
    // The lagging loop begins once the thread has posted its first window; a
    // slow open (a sanitizer, a busy machine) would otherwise leave nothing to hold.
    ASSERT_TRUE(WaitUntil([&] { return queue_.SizeApprox() > 0; }));
    for (int step = 0; step < 150; ++step) {
        track.seek_target.store(0);
        track.seek_requested.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_LE(queue_.SizeApprox(), 61u) << "frames posted while none was taken";
}

TEST_F(FilmThreadFixture, FilmThreadReverseWalksBackInChunks) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);  // key frame every 12
    MakeCache(64ull << 20);
    shared_.reverse.store(true);
    movies_.playing.store(true);
    ShowMovie(kFilmTrackA, path, 59);
    Start(kFilmTrackA);

    ASSERT_TRUE(PumpUntil([&] {
        for (int32_t frame = 0; frame <= 30; ++frame) {
            if (!CacheHolds(path, frame)) return false;
        }
        return true;
    }));
    ExpectEveryPictureMatches();

    // Each chunk decodes forward from a key frame; the chunks come last to
    // first. (A frame posted again while the cache lagged counts where it came first.)
    std::vector<int32_t> frames;
    std::set<int32_t> seen;
    for (const int32_t frame : PostedFramesOf(path)) {
        if (seen.insert(frame).second) frames.push_back(frame);
    }
    std::vector<int32_t> chunk_starts{frames.front()};
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] != frames[i - 1] + 1) chunk_starts.push_back(frames[i]);
    }
    EXPECT_EQ(chunk_starts, (std::vector<int32_t>{48, 36, 24, 12, 0}));
}

TEST(FilmThreadRules, DecodeAheadWindowFollowsTheCacheAndTheClip) {
    struct Case {
        uint64_t cache_bytes;
        int64_t frame_count;
        int32_t window;
        uint64_t max_frames;
    };
    const uint64_t frame = 100 * 100 * 3;
    for (const Case& c : {Case{1000 * frame, 5000, 950, 1000}, Case{1000 * frame, 300, 300, 1000},
                          Case{1000 * frame, 20, 60, 1000}, Case{10 * frame, 5000, 60, 10}}) {
        const DecodeAheadWindow ahead = ComputeDecodeAheadWindow(100, 100, false, c.cache_bytes, c.frame_count);
        EXPECT_EQ(ahead.window, c.window) << c.cache_bytes << " " << c.frame_count;
        EXPECT_EQ(ahead.max_frames_in_ram, c.max_frames);
    }
    EXPECT_EQ(ComputeDecodeAheadWindow(0, 0, true, 1u << 30, 5000).max_frames_in_ram, 30u);
    EXPECT_EQ(ComputeDecodeAheadWindow(10, 10, true, 4000, 5000).frame_bytes, 400u);
}

TEST(FilmThreadRules, ReverseChunkStartsAtTheFirstMissingFrameBehindThePlayhead) {
    // No cache: every frame is missing.
    EXPECT_EQ(FirstHoleBehind(nullptr, "/a.mov", 1.0f, 10, 0, 60), 9);
    EXPECT_EQ(FirstHoleBehind(nullptr, "/a.mov", 1.0f, -1, 0, 60), -1);
    EXPECT_EQ(FirstHoleBehind(nullptr, "/a.mov", 1.0f, 5, 5, 60), -1);  // the in point is reached

    RAMCache cache(1u << 20, nullptr);
    for (int32_t frame = 6; frame < 10; ++frame) {
        FrameDataPtr data = MakeFrameData();
        data->id = FrameID("/a.mov", frame, 0);
        data->state = kFrameStateReady;
        data->pixels = std::make_shared<std::vector<uint8_t>>(16);
        data->byte_size = 16;
        cache.Put(data->id, data);
    }
    EXPECT_EQ(FirstHoleBehind(&cache, "/a.mov", 1.0f, 10, 0, 60), 5);
    EXPECT_EQ(FirstHoleBehind(&cache, "/a.mov", 1.0f, 10, 0, 3), -1);  // the walk ends first
    EXPECT_EQ(FirstHoleBehind(&cache, "/a.mov", 0.5f, 10, 0, 60), 9);  // held at another scale
}

TEST(FilmThreadRules, SmallRules) {
    EXPECT_TRUE(InsideReverseChunk(5, 3, 8));
    EXPECT_FALSE(InsideReverseChunk(9, 3, 8));
    EXPECT_FALSE(InsideReverseChunk(5, 3, -1));

    EXPECT_EQ(LatencyLeadFrames(0.0, 24.0), 1);
    EXPECT_EQ(LatencyLeadFrames(50.0, 24.0), 3);  // ceil(1.2) + 1
    EXPECT_EQ(LatencyLeadFrames(-5.0, 0.0), 1);
    EXPECT_EQ(LatencyLeadFrames(10000.0, 24.0), 24);

    EXPECT_EQ(ReadAheadJumpTarget(true, true, true, false, true, 10, 20, 3, 100), 23);
    EXPECT_EQ(ReadAheadJumpTarget(true, true, true, false, true, 30, 20, 3, 100), -1);  // already past it
    EXPECT_EQ(ReadAheadJumpTarget(true, true, true, true, true, 10, 20, 3, 100), -1);   // sound through the ring
    EXPECT_EQ(ReadAheadJumpTarget(true, true, true, false, true, 10, 98, 3, 100), -1);  // beyond the clip

    EXPECT_EQ(CachedFrameSkip(true, true, false, false), kSkipCachedFrame);
    EXPECT_EQ(CachedFrameSkip(true, true, true, true), 1);     // sound is decoded along: no skip
    EXPECT_EQ(CachedFrameSkip(false, true, false, false), 0);  // long-GOP frames need their neighbours
    EXPECT_EQ(CachedFrameSkip(true, false, false, true), 1);

    EXPECT_EQ(UsedBytesLessSlack(1000, 5000, 300), 700u);
    EXPECT_EQ(UsedBytesLessSlack(1000, 1000, 300), 900u);  // at most a tenth of the limit
    EXPECT_EQ(UsedBytesLessSlack(50, 5000, 300), 0u);

    RecentFrameRing recent;
    recent.Push(7, 10.0);
    EXPECT_TRUE(WasRecentlyEnqueued(recent, 7, 10.4, 0.5));
    EXPECT_FALSE(WasRecentlyEnqueued(recent, 7, 10.5, 0.5));
    EXPECT_FALSE(WasRecentlyEnqueued(recent, 7, 9.0, 0.5));  // from the future: not counted
    for (int32_t frame = 0; frame < 8; ++frame) recent.Push(100 + frame, 10.0);
    EXPECT_FALSE(WasRecentlyEnqueued(recent, 7, 10.1, 0.5));  // overwritten
}

}  // namespace
