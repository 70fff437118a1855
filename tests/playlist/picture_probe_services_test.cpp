/*
 * Checks that a clip probe result delivered on another thread reaches the queue whole, reports its
 * wake reason and is seen by a thread in the pacing wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "playlist/clip_probe_results.h"

namespace {

// Written on the prober's thread and read only after join, so it needs no atomic.
uint32_t g_wake_reasons = 0;
void RecordWake(uint32_t reason) { g_wake_reasons |= reason; }

TEST(ClipProbeResults, DeliveryQueuesWakesAndEndsThePacingWait) {
    SequenceLogic::ClipProbeResult result;
    result.path = "/shots/a.0001.exr";
    result.frame_count = 12;

    MainLoopPacingWaitState& pacing = MainLoopPacingWait();
    bool delivered = false;
    std::thread prober([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DeliverClipProbeResult(std::move(result), RecordWake);
    });
    {
        std::unique_lock<std::mutex> lock(pacing.mutex);
        // The condition looks at the queue itself, so a result delivered before the wait began is
        // not missed.
        delivered = pacing.wake.wait_for(lock, std::chrono::seconds(10),
                                         [] { return ClipProbeResultQueue().size_approx() > 0; });
    }
    prober.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(g_wake_reasons, kWakeClipProbeResult);
    SequenceLogic::ClipProbeResult taken;
    ASSERT_TRUE(ClipProbeResultQueue().try_dequeue(taken));
    EXPECT_EQ(taken.path, "/shots/a.0001.exr");
    EXPECT_EQ(taken.frame_count, 12);
}

}  // namespace
