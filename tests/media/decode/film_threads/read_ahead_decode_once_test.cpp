// The whole read-ahead of an intra-only clip into RAM while paused, track A's
// film thread and its intra fill side by side with the test playing the main
// loop: every frame comes into the cache, and each is decoded once, whoever
// decodes it, the fill of the clip on screen at normal priority.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "foundation/running_flag.h"
#include "media/cache/fill_status_texts.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"
#include "tests/support/proc_stat.h"
#include "tests/support/shared_sample.h"

namespace {

constexpr int32_t kFrames = 48;

// Large enough that a decode takes a few milliseconds on one thread, so the
// film thread and the fill's workers are on the clip at the same time.
const std::string& ProResClip() {
    static const std::string path = testsupport::SharedSample(
        "read_ahead_prores_1920x1080.mov",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=24", "-frames:v",
                                   std::to_string(kFrames), "-c:v", "prores_ks", "-profile:v", "3", "-pix_fmt",
                                   "yuv422p10le", testsupport::kSampleOut}));
    return path;
}

int32_t FramesCached(const RAMCache& cache, const std::string& path) {
    int32_t held = 0;
    for (int32_t frame = 0; frame < kFrames; ++frame) held += cache.HasFrameAtScale(FrameID(path, frame, 0), 1.0f);
    return held;
}

class WholeReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ForgetIntraFillsForTest();
        SetFilmThreadHooks({});
        FilmThreads().ram_cache.store(&cache_);
        FilmThreads().preferences.preload_all_to_ram.store(true);
        FilmThreads().preferences.video_lookahead_frames.store(10);
        FilmThreads().run_flag = &run_;
    }
    void TearDown() override {
        detail::StopIntraFillsForTest();
        run_.store(false);
        if (film_.joinable()) film_.join();
        TrackMovies().SetMovie(0, false, std::string());
        Drain();
        FilmThreads().run_flag = &RunningFlag();
        FilmThreads().ram_cache.store(nullptr);
    }

    // Plays the main loop until the whole clip is in the cache (at most a minute).
    bool AwaitEveryFrameCached(const std::string& path) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FramesCached(cache_, path) < kFrames && std::chrono::steady_clock::now() < until) {
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return FramesCached(cache_, path) == kFrames;
    }

    // The main loop's intake: each posted frame goes into the cache at once.
    void Drain() {
        FrameDataPtr frame;
        while (FramesReady().TryPop(frame)) cache_.Put(frame->id, frame);
    }

    MemoryPool pool_;
    RAMCache cache_{1ull << 30, &pool_};
    std::atomic<bool> run_{true};
    std::thread film_;
};

// Paused, the film thread reads its look-ahead and then the frames behind the
// playhead, while the fill's workers go over the clip coarse to fine: a frame
// one of them is on is left to it, and one the film thread is on to the film
// thread. At frame 0 the fill's first frame is the one under the playhead,
// which the film thread reads at the opening before either side knows how
// long a decode takes.
class WholeReadAheadPausedAt : public WholeReadAhead, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WholeReadAheadPausedAt, EachFrameIsDecodedOnceBetweenTheFilmThreadAndTheFill) {
    const std::string& path = ProResClip();
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the ProRes clip";
    FilmThreads().Track(kFilmTrackA).dynamic_target.store(GetParam());
    const uint64_t film_before = FilmThreads().Track(kFilmTrackA).frames_decoded.load();
    const uint64_t fill_before = IntraFillFrames();
    // The film thread waits for the clip, as it does in the player when a clip is opened.
    film_ = StartFilmThread(FilmThreads(), kFilmTrackA, &pool_);
    TrackMovies().SetMovie(0, true, path);
    StartIntraFill(path, true);

    ASSERT_TRUE(AwaitEveryFrameCached(path)) << IntraFillStateOf(path);
    // Any decode still going ends and is counted before the threads stop.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle) {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    detail::StopIntraFillsForTest();
    run_.store(false);
    film_.join();

    const uint64_t by_film = FilmThreads().Track(kFilmTrackA).frames_decoded.load() - film_before;
    const uint64_t by_fill = IntraFillFrames() - fill_before;
    EXPECT_EQ(by_film + by_fill, static_cast<uint64_t>(kFrames))
        << "the film thread decoded " << by_film << ", the fill " << by_fill;
    EXPECT_GT(by_fill, 0u);
}

INSTANTIATE_TEST_SUITE_P(Playheads, WholeReadAheadPausedAt, ::testing::Values(13, 0));

// The picture under A's playhead is the film thread's first at the opening,
// before the fill knows how long a decode takes: the fill starts elsewhere and
// comes back for it only once it has a decode time (here no film thread runs,
// so the fill still reads the whole clip).
TEST_F(WholeReadAhead, AtTheOpeningTheFillLeavesThePictureUnderThePlayheadToTheFilmThread) {
    const std::string& path = ProResClip();
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the ProRes clip";
    FilmThreads().Track(kFilmTrackA).dynamic_target.store(0);
    TrackMovies().SetMovie(0, true, path);
    StartIntraFill(path, true);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FramesCached(cache_, path) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(FramesCached(cache_, path), 0) << IntraFillStateOf(path);
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID(path, 0, 0), 1.0f)) << "the fill's first frame was the playhead's";
    EXPECT_TRUE(AwaitEveryFrameCached(path)) << IntraFillStateOf(path);
}

// The film thread may claim a frame before the clip's fill has started (it
// opens first): the fill's workers pass over it all the same.
TEST_F(WholeReadAhead, AFrameTheFilmThreadClaimedBeforeTheFillStartedIsLeftToIt) {
    const std::string& path = ProResClip();
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the ProRes clip";
    const std::string key_path = FrameID(path).path;
    const auto now_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    ASSERT_TRUE(ClaimFrameForFilm(key_path, 5, 1.0f, now_ms()).claimed);
    const uint64_t fill_before = IntraFillFrames();
    TrackMovies().SetMovie(0, true, path);
    StartIntraFill(path, true);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Frame 5 comes early in the last stride of the walk: had the fill taken
    // it, it would be among the first 47 frames decoded.
    const auto read_the_rest = [&] {
        return IntraFillFrames() - fill_before >= static_cast<uint64_t>(kFrames - 1) &&
               IntraFillStateOf(path) == FillStateText(kFillComplete, 0);
    };
    while (!read_the_rest() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(read_the_rest()) << IntraFillStateOf(path);
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID(path, 5, 0), 1.0f)) << "the fill decoded the film thread's frame";
    EXPECT_EQ(FramesCached(cache_, path), kFrames - 1);
    EXPECT_EQ(IntraFillFrames() - fill_before, static_cast<uint64_t>(kFrames - 1));
    FinishFilmFrameClaim(key_path, 5, 1.0f, now_ms());
}

// The reviewer waits for the clip on screen: its fill must not give way to
// every other program on a busy machine.
TEST_F(WholeReadAhead, TheClipOnScreenFillsAtNormalPriority) {
    const std::string& path = ProResClip();
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the ProRes clip";
    TrackMovies().SetMovie(0, true, path);
    film_ = StartFilmThread(FilmThreads(), kFilmTrackA, &pool_);
    StartIntraFill(path, true);
    ASSERT_TRUE(AwaitEveryFrameCached(path)) << IntraFillStateOf(path);
    const std::vector<std::string> lowered = testsupport::ThreadsBelowMainPriority("qj-video-cache");
    EXPECT_TRUE(lowered.empty()) << lowered.size() << " fill threads lowered, the first " << lowered.front();
}

}  // namespace
