#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/late_rescue.h"
#include "tracker/tracker_worker.h"

namespace {

using namespace std::chrono_literals;

template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(TrackerWorker, JobsRunInOrderAndFinishOnTheCallersThread) {
    TrackerWorker worker;
    std::vector<std::string> order;
    const auto main_thread = std::this_thread::get_id();
    for (const char* name : {"a", "b", "c"}) {
        worker.Submit("listing", [&, name](const std::atomic<bool>&) {
            const bool on_worker = std::this_thread::get_id() != main_thread;
            return TrackerWorker::Completion([&, name, on_worker] {
                EXPECT_TRUE(on_worker);
                EXPECT_EQ(std::this_thread::get_id(), main_thread);
                order.push_back(name);
            });
        });
    }
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& completion : worker.TakeCompletions()) completion();
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(worker.StateLabel(), "idle");
}

TEST(TrackerWorker, CancelStopsTheRunningJobAndTheQueuedOnes) {
    TrackerWorker worker;
    std::atomic<bool> started{false};
    std::vector<bool> cancelled;
    worker.Submit("loading", [&](const std::atomic<bool>& cancel) {
        started = true;
        while (!cancel.load()) std::this_thread::sleep_for(1ms);
        return TrackerWorker::Completion([&] { cancelled.push_back(true); });
    });
    worker.Submit("loading", [&](const std::atomic<bool>& cancel) {
        const bool seen = cancel.load();
        return TrackerWorker::Completion([&, seen] { cancelled.push_back(seen); });
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    EXPECT_EQ(worker.StateLabel(), "loading");
    worker.Cancel();
    // A job queued after the cancel runs normally.
    worker.Submit("listing", [&](const std::atomic<bool>& cancel) {
        const bool seen = cancel.load();
        return TrackerWorker::Completion([&, seen] { cancelled.push_back(seen); });
    });
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& completion : worker.TakeCompletions()) completion();
        return cancelled.size() == 3;
    }));
    EXPECT_EQ(cancelled, (std::vector<bool>{true, true, false}));
}

TEST(TrackerWorker, StopDoesNotWaitForAJobThatIgnoresItsFlag) {
    TrackerWorker worker;
    std::atomic<bool> started{false};
    auto release = std::make_shared<std::atomic<bool>>(false);
    worker.Submit("downloading", [&started, release](const std::atomic<bool>&) {
        started = true;
        while (!release->load()) std::this_thread::sleep_for(1ms);
        return TrackerWorker::Completion();
    });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    {
        // A stop that waited for the job would end only once it is let go.
        testsupport::LateRescue rescue([release] { release->store(true); });
        EXPECT_FALSE(worker.Stop({}, 200ms));  // left to end on its own, and said so
        EXPECT_TRUE(rescue.CallOff()) << "the stop waited for the job";
    }
    EXPECT_FALSE(worker.Submit("listing", [](const std::atomic<bool>&) { return TrackerWorker::Completion(); }));
    release->store(true);
}

}  // namespace
