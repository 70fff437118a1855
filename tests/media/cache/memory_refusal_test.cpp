#include "media/cache/memory_refusal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/frame_memory_state.h"
#include "foundation/main_loop_wake.h"
#include "foundation/running_flag.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/memory_budget_reading.h"
#include "media/cache/memory_shortage.h"
#include "media/cache/ram_cache.h"
#include "tests/support/temp_dir.h"

namespace memory_refusal_test {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

struct Expected {
    bool give_back_now;
    bool tracked;
    bool stuck;
    int32_t wait_ms;
};

void ExpectVerdict(const RefusalVerdict& verdict, const Expected& expected, int step) {
    EXPECT_EQ(verdict.give_back_now, expected.give_back_now) << "refusal " << step;
    EXPECT_EQ(verdict.tracked, expected.tracked) << "refusal " << step;
    EXPECT_EQ(verdict.stuck, expected.stuck) << "refusal " << step;
    EXPECT_EQ(verdict.wait_ms, expected.wait_ms) << "refusal " << step;
}

TEST(RefusalTracker, RefusalsInARowWaitLongerAndTheSeventhStopsAskingTheCache) {
    GiveBackThrottle throttle;
    RefusalTracker tracker;
    const Expected expected[] =
        {
            {true, true, false, 0},      {true, true, false, 250},    {true, true, false, 500},
            {true, true, false, 1000},   {true, true, false, 2000},   {true, true, false, 2000},
            {false, false, true, 2000},  // the 7th: logged once, the cache is left alone
            {false, false, false, 2000}, {false, false, false, 2000},
        };
    int64_t now = 1000000;
    int step = 1;
    for (const Expected& e : expected) {
        ExpectVerdict(tracker.Note(throttle, 42, now), e, step++);
        now += 3000;  // same thread, nothing decoded in between
    }
}

TEST(RefusalTracker, ADecodedFrameOrTenQuietSecondsStartTheCountAgain) {
    GiveBackThrottle throttle;
    RefusalTracker tracker;
    EXPECT_EQ(tracker.Note(throttle, 5, 1000000).wait_ms, 0);
    EXPECT_EQ(tracker.Note(throttle, 5, 1003000).wait_ms, 250);
    EXPECT_EQ(tracker.Note(throttle, 6, 1006000).wait_ms, 0);  // a frame was decoded
    EXPECT_EQ(tracker.Note(throttle, 6, 1009000).wait_ms, 250);
    EXPECT_EQ(tracker.Note(throttle, 6, 1020000).wait_ms, 0);  // 11 s later
    EXPECT_EQ(tracker.count, 1);
}

TEST(GiveBackThrottle, CloseRefusalsOfAllThreadsAreSpacedOut) {
    GiveBackThrottle throttle;
    RefusalTracker first_thread;
    RefusalTracker second_thread;
    EXPECT_TRUE(first_thread.Note(throttle, 1, 1000000).give_back_now);
    EXPECT_FALSE(second_thread.Note(throttle, 1, 1000100).give_back_now);  // within 250 ms
    EXPECT_TRUE(second_thread.Note(throttle, 2, 1000300).give_back_now);
    EXPECT_EQ(throttle.interval_ms, 500);
    EXPECT_FALSE(first_thread.Note(throttle, 2, 1000700).give_back_now);  // within 500 ms
    EXPECT_TRUE(first_thread.Note(throttle, 3, 1000900).give_back_now);
    EXPECT_EQ(throttle.interval_ms, 1000);
    EXPECT_TRUE(first_thread.Note(throttle, 4, 1002000).give_back_now);
    EXPECT_EQ(throttle.interval_ms, 2000);
    EXPECT_TRUE(first_thread.Note(throttle, 5, 1004000).give_back_now);
    EXPECT_EQ(throttle.interval_ms, 2000);  // capped
    // Ten seconds without refusals: the interval starts again.
    EXPECT_TRUE(second_thread.Note(throttle, 9, 1014000).give_back_now);
    EXPECT_EQ(throttle.interval_ms, 250);
}

// Keeps the running flag, the log and the memory rules' shared state apart
// from other tests.
// Polls `holds` for up to 20 s: the cases wait for what they check.
bool WaitUntil(const std::function<bool()>& holds) {
    for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (holds()) return true;
    return holds();
}

class MemoryRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::ResetShortageCheckForTest();
        detail::ResetGiveBackThrottleForTest();
        // A roomy machine, so the shortage rule run by every refusal sets no cap.
        detail::SetSystemMemoryReaderForTest([] {
            SystemMemoryReading reading;
            reading.valid = true;
            reading.total_ram = 64 * kGiB;
            reading.ram_free = 48 * kGiB;
            reading.commit_free = 48 * kGiB;
            return reading;
        });
        RunningFlag().store(true);
    }
    void TearDown() override {
        StopMainLoop();
        SetMemoryRulesCache(nullptr);
        detail::SetSystemMemoryReaderForTest({});
        RunningFlag().store(true);
        detail::ResetDebugLogForTest();
    }

    // Fills the cache with `count` frames of `bytes` each.
    static void FillCache(RAMCache& cache, int32_t count, uint64_t bytes) {
        for (int32_t i = 0; i < count; ++i) {
            FrameDataPtr frame = MakeFrameData();
            frame->id = FrameID("/shots/refused.mov", i, 0);
            frame->state = kFrameStateReady;
            frame->width = 2;
            frame->height = 2;
            frame->pixels = std::make_shared<std::vector<uint8_t>>(bytes);
            frame->byte_size = static_cast<int64_t>(bytes);
            frame->filled = true;
            cache.Put(frame->id, frame);
        }
    }

    // The main loop's part of the give-back: on a cache wake it hands the
    // allowance to SetLimit, which serves the request.
    void StartMainLoop(RAMCache& cache) {
        (void)TakeMainLoopWakeWord();
        main_loop_ = std::thread([this, &cache] {
            while (!stop_main_loop_.load()) {
                if (TakeMainLoopWakeWord() & (1u << static_cast<int>(WakeReason::Cache))) cache.SetLimit(cache.Limit());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void StopMainLoop() {
        stop_main_loop_.store(true);
        if (main_loop_.joinable()) main_loop_.join();
    }

    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    std::atomic<bool> stop_main_loop_{false};
    std::thread main_loop_;
};

TEST_F(MemoryRefusalTest, ARefusedThreadGetsItsGiveBackAndResumes) {
    RAMCache cache(kGiB, nullptr);
    FillCache(cache, 8, 4 * kMiB);
    ASSERT_EQ(cache.UsedBytes(), 32 * kMiB);
    SetMemoryRulesCache(&cache);
    StartMainLoop(cache);
    const uint64_t generation = cache.GiveBackGeneration();
    const uint64_t refusals = FrameMemoryRefusalCount();

    std::atomic<bool> resumed{false};
    std::thread refused([&] {
        HandleFrameMemoryRefusal("[DecodeThread]", 7, "/shots/refused.mov", 4 * kMiB);
        resumed.store(true);
    });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!resumed.load() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    refused.join();

    EXPECT_TRUE(resumed.load());
    EXPECT_EQ(FrameMemoryRefusalCount(), refusals + 1);
    // The give-back was served and its worker reported the memory freed (the
    // refused thread waits for that at most 250 ms, so a slow machine may see it later).
    const auto freed_deadline = Clock::now() + std::chrono::seconds(30);
    while (cache.GiveBackGeneration() == generation && Clock::now() < freed_deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(cache.GiveBackGeneration(), generation);
    EXPECT_EQ(cache.GiveBackRequest(), 0u);
    EXPECT_EQ(cache.UsedBytes(), 0u);               // 512 MiB asked for: every frame went
    EXPECT_GT(cache.ShortageCap(), cache.Limit());  // the roomy machine's shortage cap does not bind
}

TEST_F(MemoryRefusalTest, TheGiveBackIsEightFramesAndAtLeast512MiB) {
    struct Case {
        uint64_t frame_bytes;
        uint64_t asked;
    };
    const Case cases[] = {{50 * kMiB, 512 * kMiB}, {100 * kMiB, 800 * kMiB}, {0, 512 * kMiB}};
    for (const Case& c : cases) {
        // Nobody serves the request: the refused thread waits at most 250 ms for it.
        RAMCache cache(kGiB, nullptr);
        SetMemoryRulesCache(&cache);
        detail::ResetGiveBackThrottleForTest();
        std::thread refused([&] { HandleFrameMemoryRefusal("[IntraFill]", 3, "/shots/a.mov", c.frame_bytes); });
        refused.join();
        EXPECT_EQ(cache.GiveBackRequest(), c.asked) << c.frame_bytes;
        SetMemoryRulesCache(nullptr);
    }
}

TEST_F(MemoryRefusalTest, WithoutACacheARefusalIsOnlyCounted) {
    const uint64_t refusals = FrameMemoryRefusalCount();
    std::thread refused([] { HandleFrameMemoryRefusal("[DecodeThread]", -1, "", 0); });
    refused.join();
    EXPECT_EQ(FrameMemoryRefusalCount(), refusals + 1);
}

TEST_F(MemoryRefusalTest, AWaitEndsAtShutdown) {
    // Ten minutes asked: a wait that ignored the stop still sleeps when the
    // case stops waiting for it, and is left to the end of the process.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread sleeper([done] {
        SleepWhileRunning(600000);
        done->store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done->load());
    RunningFlag().store(false);
    const bool ended = WaitUntil([&] { return done->load(); });
    EXPECT_TRUE(ended) << "the wait ignored the stop";
    ended ? sleeper.join() : sleeper.detach();
}

TEST_F(MemoryRefusalTest, AStuckThreadsTwoSecondWaitEndsAtShutdown) {
    // Nothing decoded between: from the 5th refusal in a row on, each waits
    // 2 s. Waits that ignored the stop would take over half a minute.
    constexpr int kRefusals = 20;
    std::atomic<int> refusals_done{0};
    std::thread refused([&] {
        for (int i = 0; i < kRefusals; ++i) {
            HandleFrameMemoryRefusal("[VideoThread]", 10, "/shots/b.mov", 0);
            refusals_done.fetch_add(1);
        }
    });
    // The first refusal does not wait; stop while the second (250 ms) or a
    // later one waits.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (refusals_done.load() < 1 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RunningFlag().store(false);
    EXPECT_TRUE(WaitUntil([&] { return refusals_done.load() == kRefusals; })) << "the waits ignored the stop";
    refused.join();
}

// A fill record as the memory retry sees it.
class FakeFillState : public FillRetryState {
public:
    bool StopRequested() const override { return stop.load(); }
    void RequestStop() override { stop.store(true); }
    void JoinExtraWorkers() override { joined.fetch_add(1); }
    uint64_t FrameOnScreenBytes() const override { return 24 * kMiB; }

    std::atomic<bool> stop{false};
    std::atomic<int> joined{0};
};

TEST_F(MemoryRefusalTest, AFillIsRunAgainAfterARefusal) {
    FakeFillState state;
    int calls = 0;
    const uint64_t refusals = FrameMemoryRefusalCount();
    const bool result = RunFillWithMemoryRetry(
        [&] {
            if (++calls == 1) throw std::bad_alloc();
            return true;
        },
        "/shots/fill.mov", state, 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(FrameMemoryRefusalCount(), refusals + 1);
    EXPECT_EQ(state.joined.load(), 0);
}

TEST_F(MemoryRefusalTest, AnExtraFillWorkerGivesUpOnceTheFillStops) {
    FakeFillState state;
    state.stop.store(true);
    int calls = 0;
    const bool result = RunFillWithMemoryRetry(
        [&]() -> bool {
            ++calls;
            throw std::bad_alloc();
        },
        "/shots/fill.mov", state, 2);
    EXPECT_FALSE(result);
    EXPECT_EQ(calls, 1);
}

TEST_F(MemoryRefusalTest, AtShutdownTheFillsOwnThreadStopsAndJoinsItsHelpers) {
    FakeFillState state;
    std::atomic<int> calls{0};
    std::atomic<bool> result{true};
    std::thread fill_thread([&] {
        result.store(RunFillWithMemoryRetry(
            [&]() -> bool {
                calls.fetch_add(1);
                throw std::bad_alloc();
            },
            "/shots/fill.mov", state, 0));
    });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (calls.load() < 2 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RunningFlag().store(false);
    fill_thread.join();
    EXPECT_GE(calls.load(), 2);  // retried while the program ran
    EXPECT_FALSE(result.load());
    EXPECT_TRUE(state.stop.load());
    EXPECT_EQ(state.joined.load(), 1);
}

}  // namespace memory_refusal_test
