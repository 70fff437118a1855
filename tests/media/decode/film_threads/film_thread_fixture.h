#pragma once
// A film thread against a real RAM cache, with the test playing the main
// loop: it takes the posted frames from the frame-ready queue, checks each
// picture against the frame it was filed under, puts it in the cache and
// moves the playhead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/debug_log.h"
#include "media/cache/memory_pool.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_thread.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace filmtest {

using Clock = std::chrono::steady_clock;

// How long the test's main loop waits for the thread to reach what a test
// checks: generous, since a loaded machine (or the sanitizer build) decodes
// many times slower, and a condition that is met ends the wait at once.
inline constexpr auto kPumpDeadline = std::chrono::seconds(30);

// One frame the thread posted, as the test's main loop saw it.
struct PostedFrame {
    std::string path;  // the frame key's path
    int32_t frame = 0;
    float scale = 1.0f;
    int32_t width = 0;
    bool picture_matches = false;  // its pixels are those of `frame` at its scale
    uint32_t kind = 0;             // RGB pixels, or planes for the card
};

// The picture hashes of every frame of a clip at a proxy scale, read one after the other.
inline const std::vector<uint64_t>& ReferenceHashes(const std::string& path, float scale = 1.0f) {
    static std::map<std::pair<std::string, float>, std::vector<uint64_t>> known;
    const auto key = std::make_pair(path, scale);
    auto found = known.find(key);
    if (found != known.end()) return found->second;
    FFmpegDecoder decoder;
    EXPECT_TRUE(decoder.Open(path, 1, scale, false)) << path;
    return known.emplace(key, moviefixtures::SequentialHashes(decoder)).first->second;
}

// A movie of `frames` frames of a moving test pattern (64x48, key frame
// every `gop` frames), shared by every test of the build.
inline const std::string& MakePatternMovie(int32_t frames, int32_t gop) {
    static std::map<std::pair<int32_t, int32_t>, std::string> made;
    const auto key = std::make_pair(frames, gop);
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    const std::string name = "pattern_" + std::to_string(frames) + "_" + std::to_string(gop) + ".mp4";
    const std::string path = testsupport::SharedSample(
        name, testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=24", "-frames:v",
                                         std::to_string(frames), "-c:v", "libx264", "-g", std::to_string(gop),
                                         "-keyint_min", std::to_string(gop), "-bf", "0", "-x264-params", "scenecut=0",
                                         "-pix_fmt", "yuv420p", testsupport::kSampleOut}));
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return made.emplace(key, path).first->second;
}

class FilmThreadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::SetVerboseLoggingForTest(true);
        SetFilmThreadHooks({});
        DefaultProxyTier().store(0);  // every clip decodes at full size
        ResetDecodeProblemRecord(kDecodeTrackA);
        ResetDecodeProblemRecord(kDecodeTrackB);
        shared_.movies = &movies_;
        shared_.frames_ready = &queue_;
        shared_.run_flag = &run_;
        shared_.clip_records = &records_;
        shared_.preferences.preload_all_to_ram.store(false);
        shared_.preferences.video_lookahead_frames.store(10);
    }

    void TearDown() override {
        StopThreads();
        shared_.ram_cache.store(nullptr);
        SetFilmThreadHooks({});
        detail::SetVerboseLoggingForTest(std::nullopt);
        detail::ResetDebugLogForTest();
    }

    void MakeCache(uint64_t limit) {
        cache_ = std::make_unique<RAMCache>(limit, &pool_);
        shared_.ram_cache.store(cache_.get());
    }

    void ShowMovie(int track, const std::string& path, int32_t playhead) {
        // Known before the thread starts, so the test's main loop never lags behind it.
        if (std::filesystem::exists(path)) (void)ReferenceHashes(FrameID(path).path);
        shared_.Track(track).dynamic_target.store(playhead);
        movies_.SetMovie(track, true, path);
    }

    void Start(int track) { threads_.push_back(StartFilmThread(shared_, track, &pool_)); }

    // Clears the run flag and joins; the time the joins took.
    std::chrono::milliseconds StopThreads() {
        const auto start = Clock::now();
        run_.store(false);
        movies_.WakeWaiters();
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
        threads_.clear();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }

    // One tick of the main loop: every posted frame is cached, as the player's
    // intake does at once, then checked (a frame held out of the cache while it
    // is hashed would look missing to the thread, which reads it again).
    void Drain() {
        FrameDataPtr frame;
        while (queue_.TryPop(frame)) {
            if (cache_) cache_->Put(frame->id, frame);
            PostedFrame seen;
            seen.path = frame->id.path;
            seen.frame = frame->id.frame;
            seen.scale = frame->scale;
            seen.width = frame->width;
            seen.kind = frame->kind;
            const std::vector<uint64_t>& hashes = ReferenceHashes(frame->id.path, frame->scale);
            if (frame->pixels && seen.frame >= 0 && seen.frame < static_cast<int32_t>(hashes.size())) {
                const uint64_t hash =
                    moviefixtures::PictureHash(*frame->pixels, frame->width, frame->height, frame->has_alpha ? 4 : 3);
                seen.picture_matches = hash == hashes[static_cast<size_t>(seen.frame)];
            }
            posted_.push_back(seen);
        }
    }

    // Plays the main loop until `done` or the deadline; true when `done` came.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kPumpDeadline;
        while (Clock::now() < deadline) {
            Drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Drain();
        return done();
    }

    // Waits without taking frames, as a main loop stuck in a long tick would;
    // true when `done` came before the deadline.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kPumpDeadline;
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Plays the main loop for a while, for checks that nothing more happens.
    void PumpFor(std::chrono::milliseconds span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Drain();
    }

    bool CacheHolds(const std::string& path, int32_t frame, float scale = 1.0f) const {
        return cache_ && cache_->HasFrameAtScale(FrameID(path, frame, 0), scale);
    }

    std::vector<int32_t> PostedFramesOf(const std::string& path) const {
        std::vector<int32_t> frames;
        const std::string key = FrameID(path).path;
        for (const PostedFrame& seen : posted_) {
            if (seen.path == key) frames.push_back(seen.frame);
        }
        return frames;
    }

    // Every posted picture is the frame it was filed under.
    void ExpectEveryPictureMatches() const {
        for (const PostedFrame& seen : posted_) {
            EXPECT_TRUE(seen.picture_matches) << "frame " << seen.frame << " of " << seen.path;
        }
    }

    // Lines of the debug log that contain `text`.
    int CountLogLines(const std::string& text) const {
        FlushDebugLog();
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(profile_.Path())) {
            if (entry.path().filename() != "player_debug.log") continue;
            const std::string log = testsupport::ReadWholeFile(entry.path());
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        }
        return count;
    }

    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    TrackMovieState movies_;
    FrameReadyQueue queue_;
    ClipRecordStore records_;
    std::atomic<bool> run_{true};
    MemoryPool pool_;
    FilmThreadShared shared_;
    std::unique_ptr<RAMCache> cache_;
    std::vector<std::thread> threads_;
    std::vector<PostedFrame> posted_;
};

}  // namespace filmtest
