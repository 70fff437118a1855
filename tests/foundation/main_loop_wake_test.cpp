#include "foundation/main_loop_wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct WakeFixture : ::testing::Test {
    std::atomic<int> calls{0};
    void SetUp() override {
        TakeMainLoopWakeWord();
        SetMainLoopWakeCallback([this](uint32_t) { ++calls; });
    }
    void TearDown() override {
        SetMainLoopWakeCallback({});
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

}  // namespace
