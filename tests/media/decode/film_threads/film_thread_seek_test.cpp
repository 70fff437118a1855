// Seeks of the film threads: bypassed or made, clamped to the clip, never
// repeated for a playhead parked outside it, and never filing a picture under
// a frame number it does not have.
#include <algorithm>

#include "media/decode/film_threads/film_thread_rules.h"
#include "tests/media/decode/film_threads/film_thread_fixture.h"

namespace {

using filmtest::FilmThreadFixture;
using filmtest::MakePatternMovie;
using moviefixtures::Clip;

class FilmThreadSeekTest : public FilmThreadFixture {
protected:
    int Seeks() const { return CountLogLines("[VideoThread] Seek requested to target: "); }
    std::string DebugLogText() const {
        FlushDebugLog();
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(profile_.Path()))
            if (entry.path().filename() == "player_debug.log") text += testsupport::ReadWholeFile(entry.path());
        return text;
    }
};

TEST(FilmThreadRules, SeekBypassOnlyForFramesJustAhead) {
    struct Case {
        bool reverse;
        int32_t frame;
        int32_t next;
        bool bypassed;
    };
    for (const Case& c : {Case{false, 20, 20, true}, Case{false, 25, 20, true}, Case{false, 26, 20, false},
                          Case{false, 19, 20, false}, Case{true, 22, 20, false}}) {
        EXPECT_EQ(SeekIsBypassed(c.reverse, c.frame, c.next), c.bypassed) << c.frame << " from " << c.next;
    }
    EXPECT_EQ(ClampSeekTarget(1000, 60), 59);
    EXPECT_EQ(ClampSeekTarget(-7, 60), 0);
    EXPECT_EQ(ClampPlayheadToClip(1000, 60), 59);
    EXPECT_EQ(ClampPlayheadToClip(-3, 60), 0);
    EXPECT_EQ(ClampPlayheadToClip(1000, 0), 1000);  // a clip of unknown length
}

TEST_F(FilmThreadSeekTest, APlayheadJustAheadIsReadOnAFarOneIsSought) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));
    const int seeks_before = Seeks();

    // Paused ten frames ahead, the decoder holds with frame 11 next.
    shared_.Track(kFilmTrackA).dynamic_target.store(14);  // 3 past the decoder
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 24); }));
    // Read on, not sought: the frames between the decoder and the playhead
    // were decoded (a seek drops them), and the first word on 14 was a bypass.
    // A later seek to 14 may follow when this pump lags the thread by more
    // than its memory of recent frames; that is the main loop's lag, not a
    // decision against reading on.
    for (const int32_t frame : {11, 12, 13}) EXPECT_TRUE(CacheHolds(path, frame)) << frame;
    const std::string log = DebugLogText();
    const size_t bypassed = log.find("[VideoThread] Seek bypassed to target: 14");
    ASSERT_NE(bypassed, std::string::npos) << log;
    EXPECT_LT(bypassed, log.find("[VideoThread] Seek requested to target: 14"));
    EXPECT_GE(Seeks(), seeks_before);

    shared_.Track(kFilmTrackA).dynamic_target.store(45);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 55); }));
    // At least one seek: when the test's pump falls behind the thread, frame 45
    // may still be on its way to the cache as the reader passes it, and the
    // thread seeks to it once more.
    EXPECT_GE(CountLogLines("[VideoThread] Seek requested to target: 45 (clamped to 45)"), 1);
    EXPECT_FALSE(CacheHolds(path, 30));  // nothing between was decoded
    ExpectEveryPictureMatches();
}

// A paused playhead beyond either end of the clip: at most one seek, to the
// nearest frame, then quiet.
struct ParkedPlayhead {
    int32_t playhead;
    int32_t shown;  // the frame the viewer gets
    int seeks;
};

class FilmThreadParkedTest : public FilmThreadSeekTest, public ::testing::WithParamInterface<ParkedPlayhead> {};

TEST_P(FilmThreadParkedTest, APlayheadOutsideTheClipIsClampedAndNotSoughtAgain) {
    const ParkedPlayhead c = GetParam();
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, c.playhead);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, c.shown); }));
    PumpFor(std::chrono::milliseconds(400));
    // At most one seek, and only to the nearest frame: when the test's pump
    // falls behind the thread, the first frame may still be on its way to the
    // cache as the reader passes it, and the thread seeks to it once.
    EXPECT_GE(Seeks(), c.seeks);
    EXPECT_LE(Seeks(), 1);
    EXPECT_EQ(CountLogLines("(clamped to " + std::to_string(c.shown) + ")"), Seeks());
    ExpectEveryPictureMatches();
}

INSTANTIATE_TEST_SUITE_P(FilmThreadBeyondTheClip, FilmThreadParkedTest,
                         ::testing::Values(ParkedPlayhead{1000, 59, 1}, ParkedPlayhead{-50, 0, 0}),
                         [](const ::testing::TestParamInfo<ParkedPlayhead>& info) {
                             return std::string(info.param.playhead < 0 ? "BeforeTheStart" : "BeyondTheEnd");
                         });

// 450 frames with one key frame: a seek to frame 420 gives up after 300
// decoded frames and holds frame 299. That picture is never posted as 420.
TEST_F(FilmThreadSeekTest, APictureThatIsNotTheWantedFrameIsNeverPostedUnderItsNumber) {
    const std::string& path = MakePatternMovie(450, 450);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 420);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([] { return DecodeProblemRecordOf(kDecodeTrackA).failing; }));
    PumpFor(std::chrono::milliseconds(300));

    EXPECT_EQ(DecodeProblemRecordOf(kDecodeTrackA).frame, 420);
    for (const int32_t frame : PostedFramesOf(path)) EXPECT_NE(frame, 420);
    ExpectEveryPictureMatches();
}

TEST_F(FilmThreadSeekTest, AFailingOpenIsLoggedOncePerPath) {
    const std::string missing = (profile_.Path() / "missing.mov").string();
    const std::string other = (profile_.Path() / "also_missing.mov").string();
    const auto failures_of = [&](const std::string& path) {
        return CountLogLines("[VideoThread] FAILED to open target_video: " + path);
    };
    ShowMovie(kFilmTrackA, missing, 0);
    Start(kFilmTrackA);
    // Waits on the first failure, then on two more tries: a busy machine may
    // start the thread late, and a retry comes every 250 ms.
    ASSERT_TRUE(PumpUntil([&] { return failures_of(missing) > 0; }));
    PumpFor(std::chrono::milliseconds(700));
    EXPECT_EQ(failures_of(missing), 1);

    movies_.SetMovie(kFilmTrackA, true, other);
    ASSERT_TRUE(PumpUntil([&] { return failures_of(other) > 0; }));
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(failures_of(other), 1);
    EXPECT_EQ(failures_of(missing), 1);
    EXPECT_TRUE(posted_.empty());
}

TEST_F(FilmThreadSeekTest, ShutdownJoinsQuicklyWhileDecodingOrRetrying) {
    // A minute between tries to open: only a thread that waits it out before
    // seeing the stop crosses the bound below.
    FilmThreadHooks hooks;
    hooks.open_retry = std::chrono::seconds(60);
    SetFilmThreadHooks(std::move(hooks));
    const std::string& path = MakePatternMovie(240, 24);
    MakeCache(64ull << 20);
    movies_.playing.store(true);
    ShowMovie(kFilmTrackA, path, 0);
    ShowMovie(kFilmTrackB, (profile_.Path() / "missing.mov").string(), 0);  // waits between tries
    Start(kFilmTrackA);
    Start(kFilmTrackB);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 20); }));
    EXPECT_LT(StopThreads().count(), 10000);
}

TEST_F(FilmThreadSeekTest, TrackBDecodesItsOwnClipAlongsideTrackA) {
    const std::string& path_a = moviefixtures::PathOf(Clip::H264ClosedGop);
    const std::string& path_b = moviefixtures::PathOf(Clip::MotionJpeg420);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path_a, 20);
    ShowMovie(kFilmTrackB, path_b, 12);
    Start(kFilmTrackA);
    Start(kFilmTrackB);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path_a, 30) && CacheHolds(path_b, 22); }));
    PumpFor(std::chrono::milliseconds(100));

    const std::vector<int32_t> frames_b = PostedFramesOf(path_b);
    // Opened at B's own playhead: its first picture is frame 12. A paused B
    // may go on to fill the frames behind its playhead once its look-ahead is in.
    ASSERT_FALSE(frames_b.empty());
    EXPECT_EQ(frames_b.front(), 12);
    EXPECT_EQ(*std::max_element(frames_b.begin(), frames_b.end()), 22);
    EXPECT_EQ(shared_.Track(kFilmTrackB).total_frames.load(), 30);
    EXPECT_EQ(shared_.Track(kFilmTrackA).total_frames.load(), 60);
    EXPECT_TRUE(shared_.Track(kFilmTrackB).clip_ready.load());
    EXPECT_EQ(CountLogLines("[VideoThreadB] Seek"), 0);  // track B keeps its seeks to itself
    ExpectEveryPictureMatches();
}

}  // namespace
