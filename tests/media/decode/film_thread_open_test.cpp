// Opening clips on track A's film thread: what it publishes, an unmeasured
// clip measured by the opening itself, the first picture decoded at normal
// priority and the reading on lowered, a tier change that only rescales the
// open decoder, and a reopen that reads on after the frames already cached.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

#include "media/decode/clip_measure.h"
#include "media/decode/clip_measure_tables.h"
#include "media/decode/film_thread_policy.h"
#include "media/readers/image_sequence.h"

#include "media/decode/film_thread_rules.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "tests/media/decode/film_thread_fixture.h"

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

// Whether each thread of this process named `name` runs lowered: a nice value
// above this thread's, or the batch class (where the nice value could not be
// taken back).
std::vector<bool> LoweredThreadsNamed(const std::string& name) {
    const int base = getpriority(PRIO_PROCESS, 0);
    std::vector<bool> lowered;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string thread_name;
        std::getline(comm, thread_name);
        if (thread_name != name) continue;
        std::ifstream stat_file(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        if (field.size() < 39) continue;
        // After the name: the state is field 3 of the line, the nice value 19 and the class 41.
        lowered.push_back(std::stoi(field[16]) > base || std::stoi(field[38]) == SCHED_BATCH);
    }
    return lowered;
}

TEST_F(FilmThreadFixture, FilmThreadOpensAndDecodesTheFirstPictureUnloweredAndReadsOnLowered) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    ShowMovie(kFilmTrackA, path, 0);
    Start(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 10); }));

    // The codec's threads take the name of the thread that starts them.
    const std::vector<bool> lowered = LoweredThreadsNamed(FilmPolicyOf(kFilmTrackA).thread_name);
    const auto count = std::count(lowered.begin(), lowered.end(), true);
    EXPECT_GE(lowered.size() - count, 1u) << "no thread of the opening, which landed the first picture, kept its priority";
    EXPECT_GE(count, 2) << "the film thread and its frame threads read on lowered";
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
