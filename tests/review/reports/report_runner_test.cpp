// One report export at a time: an export that throws leaves no outcome and
// lets the next one start, rather than ending the program.
#include "review/reports/report_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Polls `done` (an event, not a speed) until it holds or ten seconds pass.
template <typename Done>
bool Eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(ReportRunner, AnExportThatThrowsFreesTheRunnerForTheNext) {
    ReportRunner<int> runner;
    ASSERT_TRUE(runner.Start("qj-test-report", []() -> int { throw std::runtime_error("disk gone"); }));
    ASSERT_TRUE(Eventually([&] { return !runner.Running(); }));
    EXPECT_TRUE(runner.Take().empty());
    ASSERT_TRUE(runner.Start("qj-test-report", [] { return 7; }));
    ASSERT_TRUE(Eventually([&] { return !runner.Running(); }));
    EXPECT_EQ(runner.Take(), std::vector<int>{7});
    runner.Join();
    ASSERT_TRUE(runner.Start("qj-test-report", [] { return 8; }));  // a runner joined at shutdown starts afresh
    runner.Join();
    EXPECT_EQ(runner.Take(), std::vector<int>{8});
}

}  // namespace
