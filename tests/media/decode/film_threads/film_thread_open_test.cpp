// Opening clips on track A's film thread: what it publishes, an unmeasured
// clip measured by the opening itself, a tier change that only rescales the
// open decoder, and a reopen that reads on after the frames already cached.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"

#include "media/decode/film_threads/film_thread_rules.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "tests/media/decode/film_threads/film_thread_fixture.h"
#include "tests/support/proc_stat.h"
#include "tests/support/skip_kind.h"
#include "tests/support/thread_name.h"

namespace {

using filmtest::FilmThreadFixture;
using moviefixtures::Clip;

TEST_F(FilmThreadFixture, FilmThreadOpeningPublishesTheClip) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));

    FilmTrackShared& track = shared_.Track(kFilmTrackA);
    EXPECT_EQ(track.total_frames.load(), 60);
    EXPECT_DOUBLE_EQ(track.frame_rate.load(), 24.0);
    EXPECT_EQ(track.source_width.load(), 160);
    EXPECT_EQ(track.source_height.load(), 120);
    EXPECT_EQ(track.audio_ring.WriteHead(), kNoAudioWritePosition);
    EXPECT_EQ(track.intra_state.load(), 0);  // long GOP
    EXPECT_EQ(track.clip_key_hash.load(), ClipKeyHash(path));
    EXPECT_TRUE(track.clip_ready.load());
    DecodeOptions record;
    EXPECT_TRUE(records_.Get(path, record));
}

// The film thread runs below normal priority; the codec's threads it starts
// (named as it is) run at normal priority, as threads started on Windows do.
TEST_F(FilmThreadFixture, FilmThreadStaysLoweredAndItsCodecThreadsDoNot) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));
    size_t named = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm == "qj-video-a") ++named;
    }
    if (named < 2) SKIP_BY_DESIGN() << "the codec decodes on the film thread alone here";
    const std::vector<std::string> lowered = testsupport::ThreadsBelowMainPriority("qj-video-a");
    ASSERT_FALSE(lowered.empty()) << "the film thread itself runs at normal priority";
    EXPECT_EQ(lowered.size(), 1u) << lowered.size() << " of " << named
                                  << " threads named as the film thread are lowered: its codec's among them";
}

// A track with no movie is the idle player's: its thread sleeps until a
// movie is set (or its tenth-of-a-second look at the memory), then opens it.
TEST_F(FilmThreadFixture, FilmThreadWithNoMovieSleepsUntilOneComes) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    Start(kFilmTrackA);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long before = WakesOfThreadsNamed("qj-video-a");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A poll of the wishes every few milliseconds made a hundred.
    EXPECT_LE(WakesOfThreadsNamed("qj-video-a") - before, 10);
    ShowMovie(kFilmTrackA, path, 0);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); })) << "a movie set on an idle track is opened";
}

// While the card converts planes, a clip's very first frame already travels
// as planes: it used to go out as RGB and mark the clip "not armed yet".
TEST_F(FilmThreadFixture, FilmThreadSendsTheFirstFrameAsPlanesWhileTheCardConverts) {
    GpuDecode().gpu_yuv_upload.store(true);
    TheGpuYuvUpload().state.store(kGpuStateReady);
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    const bool posted = PumpUntil([&] { return !posted_.empty(); });
    GpuDecode().gpu_yuv_upload.store(false);
    TheGpuYuvUpload().state.store(kGpuStateOff);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted_.front().kind, kFrameKindGpuYuv) << "frame " << posted_.front().frame;
}

// The measure's reader counting its openings, and the display box, for one test.
class CountedMeasures {
public:
    explicit CountedMeasures(MeasuredClipSize box) : box_(DisplayBox()) {
        SetDisplayBox(box.width, box.height);
        detail::ClipSizeReaders readers;
        readers.movie = [this](const std::string& path) {
            ++openings;
            return detail::ReadMovieSizeFacts(path);
        };
        detail::SetClipSizeReadersForTest(std::move(readers));
    }
    ~CountedMeasures() {
        detail::SetClipSizeReadersForTest({});
        SetDisplayBox(box_.width, box_.height);
    }
    std::atomic<int> openings{0};

private:
    MeasuredClipSize box_;
};

TEST_F(FilmThreadFixture, FilmThreadMeasuresAnUnmeasuredClipByItsOwnOpening) {
    // A path of this test's own: the measures are kept for the whole process.
    const std::filesystem::path copy = profile_.Path() / "unmeasured.mp4";
    std::filesystem::copy_file(moviefixtures::PathOf(Clip::H264ClosedGop), copy);
    const std::string path = copy.string();
    CountedMeasures measures({80, 60});  // half the clip's 160x120
    DefaultProxyTier().store(kProxySmartRamFit);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10, 0.5f); }));

    EXPECT_EQ(measures.openings.load(), 0) << "the clip was opened apart to be measured";
    EXPECT_EQ(CountLogLines("[VideoThread] Successfully opened target_video"), 1);
    MeasuredClipSize size;
    ASSERT_TRUE(FindMeasuredClipSize(ClipPathKey(path), size)) << "the opening recorded no measure";
    EXPECT_EQ(size.width, 160);
    EXPECT_EQ(size.height, 120);
    float fit = 0.0f;
    WithAutoScaleTables([&](AutoScaleTables& tables) { fit = tables.measured_fit_scales[ClipPathKey(path)]; });
    EXPECT_EQ(fit, 0.5f);
    ASSERT_FALSE(posted_.empty());
    EXPECT_EQ(posted_.front().frame, 0);
    EXPECT_EQ(posted_.front().scale, 0.5f) << "the first picture at the measured scale";
    EXPECT_EQ(posted_.front().width, 80);
    ExpectEveryPictureMatches();
    StopThreads();
}

TEST_F(FilmThreadFixture, FilmThreadATierChangeRescalesTheOpenDecoder) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    (void)filmtest::ReferenceHashes(path, 0.5f);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 20);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 30); }));

    DefaultProxyTier().store(1);  // half size
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 30, 0.5f); }));
    EXPECT_EQ(CountLogLines("[VideoThread] Re-tiered in place, total_frames=60"), 1);
    EXPECT_EQ(CountLogLines("[VideoThread] Successfully opened target_video"), 1);  // the first open only
    const auto half = std::find_if(posted_.begin(), posted_.end(),
                                   [](const filmtest::PostedFrame& seen) { return seen.scale == 0.5f; });
    ASSERT_NE(half, posted_.end());
    EXPECT_EQ(half->width, 80);
    EXPECT_GE(half->frame, 20);  // sought again to the playhead, not read on from frame 0
    ExpectEveryPictureMatches();
}

TEST_F(FilmThreadFixture, FilmThreadReopeningReadsOnAfterTheCachedFrames) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));

    movies_.SetMovie(kFilmTrackA, false, path);  // the track shows no movie: the decoder closes
    PumpFor(std::chrono::milliseconds(50));
    shared_.Track(kFilmTrackA).dynamic_target.store(5);
    const size_t before = posted_.size();
    movies_.SetMovie(kFilmTrackA, true, path);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 15); }));
    EXPECT_EQ(CountLogLines("[VideoThread] frames 5-10 decoded ahead: reading from 11"), 1);
    for (size_t i = before; i < posted_.size(); ++i) EXPECT_GE(posted_[i].frame, 11);
    ExpectEveryPictureMatches();
}

}  // namespace
