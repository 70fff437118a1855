// The close steps' order and that a worker that never ends cannot hold the
// process; the order of a whole close is checked through a run's log.
#include "app/close/shutdown_order.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// A worker that ends only when released (at the end of the test, so the
// left-behind thread does not outlive what it uses).
// Runs until released, or 30 s at most: a join that waited for it then fails
// a test's bound instead of hanging it.
struct StuckWorker {
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::thread thread{[flag = released, end = std::chrono::steady_clock::now() + std::chrono::seconds(30)] {
        while (!flag->load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(milliseconds(5));
    }};
    ~StuckWorker() {
        released->store(true);
        if (thread.joinable()) thread.join();
    }
};

TEST(CloseStepOrder, FollowsTheFlags) {
    using S = CloseStep;
    struct Case {
        CloseFlags flags;
        std::vector<CloseStep> steps;
    };
    const Case cases[] = {
        {{false, true, false, false},
         {S::ProfileSessionLayout, S::SingleInstance, S::AutomationServer, S::Services, S::Export, S::EndOfProcess}},
        {{false, true, true, false},
         {S::ProfileSessionLayout, S::DiskCache, S::DiskCacheFiles, S::SingleInstance, S::AutomationServer, S::Services,
          S::Export, S::EndOfProcess}},
        // A review folder counts only with rows to export.
        {{true, true, false, false},
         {S::ProfileSessionLayout, S::SingleInstance, S::AutomationServer, S::Services, S::Export, S::EndOfProcess}},
        {{true, false, false, true},
         {S::ProfileSessionLayout, S::SingleInstance, S::ReviewFolder, S::AutomationServer, S::Services, S::Export,
          S::OnlineReview, S::EndOfProcess}},
    };
    for (const Case& c : cases) EXPECT_EQ(CloseStepOrder(c.flags), c.steps);
}

TEST(SlowCloseText, OnlyAboveTwoSeconds) {
    EXPECT_EQ(SlowCloseText("the watcher", 2.0), "");
    EXPECT_EQ(SlowCloseText("the watcher", 2.5), "[Close] slow: the watcher took 2500 ms");
    EXPECT_LE(SlowCloseText(std::string(400, 'x'), 3.0).size(), 159u);
}

TEST(JoinNamedThread, JoinsSkipsAndLeavesBehind) {
    std::thread quick([] {});
    EXPECT_EQ(JoinNamedThread(quick, "a thumbnail thread"), JoinOutcome::Joined);
    EXPECT_FALSE(quick.joinable());
    EXPECT_EQ(JoinNamedThread(quick, "a thumbnail thread"), JoinOutcome::Skipped);

    // The stuck worker ends by itself after 30 s: a join that ignored its
    // limit would wait for that and report the thread joined.
    StuckWorker stuck;
    EXPECT_EQ(JoinNamedThread(stuck.thread, "an image decode thread", milliseconds(100)), JoinOutcome::LeftBehind);
    EXPECT_FALSE(stuck.thread.joinable());  // the handle went to the helper left behind
}

}  // namespace
