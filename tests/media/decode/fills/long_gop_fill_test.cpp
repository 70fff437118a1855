// The off-screen fill of a long-GOP movie: what each pass decides, and a real
// H.264 clip filled pass by pass through the main loop's queue.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests_slots.h"
#include "media/decode/fills/long_gop_fill.h"
#include "tests/media/decode/movie_fixtures.h"

namespace {

LongGopPassFacts Neighbour() {
    LongGopPassFacts facts;
    facts.in_plan = true;
    facts.target = 48;
    facts.first_missing = 5;
    return facts;
}

TEST(LongGopFillPasses, EachPassWaitsForItsReasonOrFills) {
    struct Case {
        const char* what;
        void (*pose)(LongGopPassFacts&);
        LongGopPassStep::Kind kind;
        std::string status;
        int32_t wait_ms;
        bool close;
    };
    const Case cases[] = {
        {"a missing frame", [](LongGopPassFacts&) {}, LongGopPassStep::kFill, "", 0, false},
        {"program ends", [](LongGopPassFacts& f) { f.running = false; }, LongGopPassStep::kEnd, "", 0, false},
        {"on A", [](LongGopPassFacts& f) { f.screen.is_a = true; }, LongGopPassStep::kWait,
         "long-GOP: on screen, filled by its playback", 200, true},
        {"on B, hidden", [](LongGopPassFacts& f) { f.screen.is_b = true; }, LongGopPassStep::kWait,
         "long-GOP: on screen, filled by its playback", 200, true},
        {"outside the plan", [](LongGopPassFacts& f) { f.in_plan = false; }, LongGopPassStep::kWait,
         "long-GOP: waiting, outside the preload window", 300, true},
        {"user scrubs", [](LongGopPassFacts& f) { f.entry.user_interacts = true; }, LongGopPassStep::kWait,
         "long-GOP: waiting, the user scrubs or draws", 250, false},
        {"playing", [](LongGopPassFacts& f) { f.playing = true; }, LongGopPassStep::kWait,
         "long-GOP: waiting, viewer is playing/scrubbing/seeking", 250, false},
        {"plays next while playing",
         [](LongGopPassFacts& f) {
             f.playing = true;
             f.entry.plays_next = true;
         },
         LongGopPassStep::kFill, "", 0, false},
        {"plays next during a switch",
         [](LongGopPassFacts& f) {
             f.playing = true;
             f.entry.plays_next = true;
             f.switching = true;
         },
         LongGopPassStep::kWait, "long-GOP: waiting, a clip switch is in flight", 250, false},
        {"preload off", [](LongGopPassFacts& f) { f.preload_on = false; }, LongGopPassStep::kWait,
         "long-GOP: waiting, preload to RAM is off", 300, false},
        {"no cache", [](LongGopPassFacts& f) { f.has_cache = false; }, LongGopPassStep::kEnd, "", 0, false},
        {"soft limit", [](LongGopPassFacts& f) { f.below_soft_limit = false; }, LongGopPassStep::kWait,
         "long-GOP: waiting, RAM soft limit reached", 300, false},
        {"all held", [](LongGopPassFacts& f) { f.first_missing = -1; }, LongGopPassStep::kWait,
         "long-GOP: first 48 frames in memory", 500, true},
        {"ranked out", [](LongGopPassFacts& f) { f.reserved_over_budget = true; }, LongGopPassStep::kWait,
         "long-GOP: waiting, the frames left rank below what RAM holds", 300, false},
        {"all held, others wait for a thread",
         [](LongGopPassFacts& f) {
             f.first_missing = -1;
             f.others_waiting = true;
         },
         LongGopPassStep::kEnd, "long-GOP: first 48 frames in memory", 0, false},
        {"others wait, frames still missing", [](LongGopPassFacts& f) { f.others_waiting = true; },
         LongGopPassStep::kFill, "", 0, false},
        {"gone from the playlist while others wait",
         [](LongGopPassFacts& f) {
             f.listed = false;
             f.others_waiting = true;
         },
         LongGopPassStep::kEnd, "", 0, false},
        {"playing while an on-screen clip's fill waits",
         [](LongGopPassFacts& f) {
             f.playing = true;
             f.on_screen_fill_waiting = true;
         },
         LongGopPassStep::kEnd, "long-GOP: waiting, viewer is playing/scrubbing/seeking", 250, false},
        {"on A while an on-screen clip's fill waits",
         [](LongGopPassFacts& f) {
             f.screen.is_a = true;
             f.on_screen_fill_waiting = true;
         },
         LongGopPassStep::kEnd, "long-GOP: on screen, filled by its playback", 200, true},
        {"filling while an on-screen clip's fill waits", [](LongGopPassFacts& f) { f.on_screen_fill_waiting = true; },
         LongGopPassStep::kFill, "", 0, false},
    };
    for (const Case& c : cases) {
        LongGopPassFacts facts = Neighbour();
        c.pose(facts);
        int32_t misses = 0;
        const LongGopPassStep step = DecideLongGopPass(facts, misses);
        EXPECT_EQ(step.kind, c.kind) << c.what;
        EXPECT_EQ(step.status, c.status) << c.what;
        EXPECT_EQ(step.wait_ms, c.wait_ms) << c.what;
        EXPECT_EQ(step.close_decoder, c.close) << c.what;
        if (c.kind == LongGopPassStep::kFill) EXPECT_EQ(step.frame, 5) << c.what;
    }
}

TEST(LongGopFillPasses, APathGoneFromThePlaylistEndsTheFillAfterTwentySixMissesInARow) {
    LongGopPassFacts gone = Neighbour();
    gone.listed = false;
    int32_t misses = 0;
    for (int32_t pass = 1; pass <= 20; ++pass) ASSERT_EQ(DecideLongGopPass(gone, misses).kind, LongGopPassStep::kWait);
    EXPECT_EQ(DecideLongGopPass(Neighbour(), misses).kind, LongGopPassStep::kFill);
    EXPECT_EQ(misses, 0) << "a pass that finds the path starts the count again";
    for (int32_t pass = 1; pass <= 25; ++pass) ASSERT_EQ(DecideLongGopPass(gone, misses).kind, LongGopPassStep::kWait);
    EXPECT_EQ(DecideLongGopPass(gone, misses).kind, LongGopPassStep::kEnd);
}

// Plays the main loop and the preload plan around one fill on its own thread.
class LongGopFillRun : public ::testing::Test {
protected:
    void SetUp() override {
        FilmThreadHooks hooks;
        hooks.preload_window_entry = [this](const std::string&, PreloadWindowEntry& entry) {
            entry.listed = listed_.load();
            entry.frame_budget = 20;
            return listed_.load();
        };
        SetFilmThreadHooks(hooks);
        FilmThreads().ram_cache.store(&cache_);
        FilmThreads().preferences.preload_all_to_ram.store(true);
    }
    void TearDown() override {
        listed_.store(false);
        if (fill_.joinable()) fill_.join();
        FilmThreads().ram_cache.store(nullptr);
        SetFilmThreadHooks({});
    }

    void Start(const std::string& path) {
        path_ = path;
        fill_ = std::thread([this] {
            FFmpegDecoder decoder;
            ASSERT_TRUE(decoder.Open(path_, 1, 1.0f, false));
            const LongGopFillVoice voice{[this] { return running_.load(); },
                                         [this](const std::string& text) {
                                             std::lock_guard lock(mutex_);
                                             if (states_.empty() || states_.back() != text) states_.push_back(text);
                                         },
                                         [](int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }};
            LongGopFill(decoder, path_, 1.0f, voice);
            ended_.store(true);
        });
    }

    // The main loop's intake, until `done` holds or the time is up.
    template <typename Done>
    bool Drain(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            FrameDataPtr frame;
            while (FramesReady().TryPop(frame)) {
                arrived_.push_back(frame->id.frame);
                cache_.Put(frame->id, frame);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::vector<std::string> States() {
        std::lock_guard lock(mutex_);
        return states_;
    }
    bool HasState(const std::string& text) {
        for (const std::string& state : States())
            if (state == text) return true;
        return false;
    }

    RAMCache cache_{1ull << 30, nullptr};
    std::atomic<bool> listed_{true};
    std::atomic<bool> running_{true};
    std::atomic<bool> ended_{false};
    std::string path_;
    std::thread fill_;
    std::mutex mutex_;
    std::vector<std::string> states_;
    std::vector<int32_t> arrived_;
};

TEST_F(LongGopFillRun, TheStartFillsInOrderEightFramesAPassThenTheFillWaitsUntilItsRowIsGone) {
    const std::string& clip = moviefixtures::PathOf(moviefixtures::Clip::H264ClosedGop);
    FFmpegDecoder probe;
    ASSERT_TRUE(probe.Open(clip, 1, 1.0f, false));
    const int32_t target = LongGopFrameTarget(20, static_cast<int32_t>(probe.frameCount), probe.frameRate);
    probe.Close();
    ASSERT_GT(target, 20);
    ASSERT_LT(target, 60) << "the fixture is longer than the start the fill holds";

    // Four other fills hold every slot: this one waits for one.
    std::vector<OpenSlotGuard> others(kMaxOpenSlots);
    for (OpenSlotGuard& other : others) ASSERT_TRUE(TryTakeOpenSlot(other));
    Start(clip);
    ASSERT_TRUE(Drain([&] { return HasState("long-GOP: waiting, no free off-screen fill slot"); }));
    EXPECT_TRUE(arrived_.empty());
    others.clear();

    const std::string held = "long-GOP: first " + std::to_string(target) + " frames in memory";
    ASSERT_TRUE(Drain([&] { return HasState(held); })) << States().back();
    EXPECT_EQ(OpenSlotsInUse(), 0) << "the slot goes back after every pass";
    ASSERT_EQ(static_cast<int32_t>(arrived_.size()), target) << "no frame is decoded twice";
    for (int32_t frame = 0; frame < target; ++frame) EXPECT_EQ(arrived_[frame], frame);
    EXPECT_FALSE(cache_.HasFrameAtScale(FrameID(clip, target, 0), 1.0f)) << "only the start is held";
    // Each pass names the frame it starts at: a pass decodes at most eight.
    std::vector<std::string> passes;
    for (const std::string& state : States())
        if (state.rfind("long-GOP: decoding frame ", 0) == 0) passes.push_back(state);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.front(), "long-GOP: decoding frame 0 of the first " + std::to_string(target));
    EXPECT_GE(passes.size(), static_cast<size_t>((target + kLongGopFramesPerPass - 1) / kLongGopFramesPerPass));
    EXPECT_EQ(passes[1], "long-GOP: decoding frame 8 of the first " + std::to_string(target));

    EXPECT_FALSE(ended_.load()) << "a fill whose start is held keeps watching its row";
    listed_.store(false);
    ASSERT_TRUE(Drain([&] { return ended_.load(); }));
}

}  // namespace
