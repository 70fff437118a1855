// The fills run as jobs of a fixed set of "qj-video-cache" workers: more
// fills than workers wait in the queue, a clip on screen goes first and
// waiting off-screen fills make room for it, and the close joins the workers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/tracks/track_movie_state.h"
#include "tests/media/decode/movie_fixtures.h"

namespace {

constexpr const char* kOutsideThePlan = "long-GOP: waiting, outside the preload window";
constexpr const char* kQueued = "waiting: queued for a fill worker";

int32_t FillThreads() {
    int32_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "qj-video-cache" ? 1 : 0;
    }
    return count;
}

bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

int32_t CountStates(const std::vector<std::string>& paths, const std::string& text) {
    int32_t count = 0;
    for (const std::string& path : paths) count += IntraFillStateOf(path) == text ? 1 : 0;
    return count;
}

class FillWorkersOverAQueue : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ForgetIntraFillsForTest();
        // Every row is listed but outside the plan: a long-GOP fill waits for good.
        FilmThreadHooks hooks;
        hooks.preload_window_entry = [](const std::string&, PreloadWindowEntry& entry) {
            entry.listed = true;
            return false;
        };
        SetFilmThreadHooks(hooks);
        FilmThreads().ram_cache.store(&cache_);
        FilmThreads().preferences.preload_all_to_ram.store(true);
        const std::string& clip = moviefixtures::PathOf(moviefixtures::Clip::H264ClosedGop);
        for (int32_t i = 0; i < 11; ++i) {
            const std::string path = moviefixtures::ScratchFolder() + "/queued_fill_" + std::to_string(i) + ".mp4";
            std::filesystem::remove(path);
            std::filesystem::copy_file(clip, path);
            paths_.push_back(path);
        }
    }
    void TearDown() override {
        detail::StopIntraFillsForTest();
        FilmThreads().ram_cache.store(nullptr);
        SetFilmThreadHooks({});
    }

    RAMCache cache_{1ull << 30, nullptr};
    std::vector<std::string> paths_;
};

TEST_F(FillWorkersOverAQueue, EightWorkersTakeTheFillsTheClipOnScreenFirstAndTheCloseJoinsThem) {
    const std::vector<std::string> off_screen(paths_.begin(), paths_.begin() + 10);
    for (const std::string& path : off_screen) StartIntraFill(path, false);
    for (const std::string& path : off_screen) StartIntraFill(path, false);  // asked again: still one fill each
    ASSERT_TRUE(WaitFor([&] { return CountStates(off_screen, kOutsideThePlan) == 8; }));
    EXPECT_EQ(CountStates(off_screen, kQueued), 2);
    EXPECT_EQ(FillThreads(), 8);

    // The clip on screen does not wait behind them: a waiting fill gives its worker up.
    const std::string& shown = paths_.back();
    StartIntraFill(shown, true);
    ASSERT_TRUE(WaitFor([&] { return IntraFillStateOf(shown) == kOutsideThePlan; })) << IntraFillStateOf(shown);
    int32_t gave_way = 0;
    for (const std::string& path : off_screen)
        gave_way += IntraFillStateOf(path) == std::string("thread exited: ") + kOutsideThePlan ? 1 : 0;
    EXPECT_GE(gave_way, 1);
    EXPECT_LE(FillThreads(), 8);

    detail::StopIntraFillsForTest();
    EXPECT_TRUE(WaitFor([] { return FillThreads() == 0; }));
    const std::string before = IntraFillStateOf(paths_.front());
    StartIntraFill(paths_.front(), false);
    EXPECT_EQ(IntraFillStateOf(paths_.front()), before) << "no fill is queued once the close stopped them";
}

// Track B's clip went (a playlist clear) with a seek still asked of it: its
// film thread idles and never serves it, so the next row's fill must not wait
// on it as on a clip switch.
TEST(OffScreenFillWaits, ASeekLeftOnATrackWithoutAMovieHoldsNoFillBack) {
    detail::ForgetIntraFillsForTest();
    FilmThreadHooks hooks;
    hooks.preload_window_entry = [](const std::string&, PreloadWindowEntry& entry) {
        entry.listed = true;
        return true;
    };
    SetFilmThreadHooks(hooks);
    RAMCache cache{1ull << 30, nullptr};
    FilmThreads().ram_cache.store(&cache);
    FilmThreads().preferences.preload_all_to_ram.store(true);
    TrackMovies().SetMovie(1, false, std::string());
    FilmThreads().Track(kFilmTrackB).seek_requested.store(true);
    const std::string path = moviefixtures::ScratchFolder() + "/fill_after_b_went.mov";
    std::filesystem::remove(path);
    std::filesystem::copy_file(moviefixtures::PathOf(moviefixtures::Clip::ProRes422), path);

    const uint64_t before = IntraFillFrames();
    StartIntraFill(path, false);
    EXPECT_TRUE(WaitFor([&] { return IntraFillFrames() > before; })) << IntraFillStateOf(path);

    detail::StopIntraFillsForTest();
    FilmThreads().Track(kFilmTrackB).seek_requested.store(false);
    FilmThreads().ram_cache.store(nullptr);
    SetFilmThreadHooks({});
}

}  // namespace
