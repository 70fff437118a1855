#include "foundation/main_loop_wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/late_rescue.h"

namespace {

std::atomic<int> calls{0};

struct WakeFixture : ::testing::Test {
    void SetUp() override {
        TakeMainLoopWakeWord();
        calls = 0;
        MainLoopWakeCallbackSlot()->exchange([](uint32_t) { ++calls; });
    }
    void TearDown() override {
        MainLoopWakeCallbackSlot()->exchange(nullptr);
        TakeMainLoopWakeWord();
    }
};

TEST_F(WakeFixture, OnlyTheFirstWakeAfterATakeCallsTheCallback) {
    RequestMainLoopWake(WakeReason::Decode);
    RequestMainLoopWake(WakeReason::Cache);
    RequestMainLoopWake(WakeReason::Decode);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(TakeMainLoopWakeWord(), (1u << 3) | (1u << 5));
    RequestMainLoopWake(WakeReason::Other);
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(WakeFixture, ReasonsOutsideTheWordAreIgnored) {
    RequestMainLoopWake(-1);
    RequestMainLoopWake(32);
    EXPECT_EQ(PeekMainLoopWakeWord(), 0u);
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(WakeFixture, ConcurrentWakersLoseNoBit) {
    std::vector<std::thread> threads;
    for (int reason = 0; reason < 16; ++reason) threads.emplace_back([reason] { RequestMainLoopWake(reason); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(TakeMainLoopWakeWord(), 0xFFFFu);
    EXPECT_EQ(calls.load(), 1);
}

// A paced frame's sleep ends when a request comes, not for other wakes, and
// leaves the word for the loop's wait.
TEST_F(WakeFixture, SleepUnlessWokenEndsOnlyForTheNamedReasons) {
    using Clock = std::chrono::steady_clock;
    const uint32_t ipc = 1u << static_cast<int>(WakeReason::Ipc);
    // Timed from before the waker starts: the request comes 60 ms after that
    // however late this thread reaches its sleep.
    const auto start = Clock::now();
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RequestMainLoopWake(WakeReason::Decode);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        RequestMainLoopWake(WakeReason::Ipc);
    });
    // The sleeps asked for are ten minutes: one that missed its wake is
    // still asleep when a request comes late, and says so.
    const auto late_request = [] { RequestMainLoopWake(WakeReason::Ipc); };
    {
        testsupport::LateRescue rescue(late_request);
        SleepUnlessWoken(600.0, ipc);
        EXPECT_TRUE(rescue.CallOff()) << "the request did not end the sleep";
    }
    const auto slept = Clock::now() - start;
    waker.join();
    EXPECT_GE(slept, std::chrono::milliseconds(55));
    EXPECT_EQ(TakeMainLoopWakeWord(), ipc | (1u << static_cast<int>(WakeReason::Decode)));

    // A bit already in the word ends it at once; without one it runs its time.
    RequestMainLoopWake(WakeReason::Ipc);
    {
        testsupport::LateRescue rescue(late_request);
        SleepUnlessWoken(600.0, ipc);
        EXPECT_TRUE(rescue.CallOff()) << "the bit in the word did not end the sleep";
    }
    TakeMainLoopWakeWord();
    const auto quiet = Clock::now();
    SleepUnlessWoken(0.02, ipc);
    EXPECT_GE(Clock::now() - quiet, std::chrono::milliseconds(19));
}

}  // namespace
