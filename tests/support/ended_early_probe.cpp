// A test program for the launchers' check that a program ran all its cases
// (whole_run.sh): with DOVRANE_PROBE_END_EARLY set, a case ends the process
// with status 0 mid-suite, as a player's close does. Without it every case
// passes, so its own entries pass (tests/scripts/launchers_test.py runs them
// with it, and one that hangs until it is killed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/skip_kind.h"

namespace {

TEST(EndsEarly, RunsFirst) { SUCCEED(); }

TEST(EndsEarly, EndsTheProcess) {
    if (std::getenv("DOVRANE_PROBE_END_EARLY") != nullptr) std::_Exit(0);
}

TEST(EndsEarly, NeverRunsWhenEndedEarly) { SUCCEED(); }

// A child that ends with status 0 is the death test's to judge, not an early end.
TEST(EndsInAChild, ChildEndsWithStatusZero) { EXPECT_EXIT(std::_Exit(0), testing::ExitedWithCode(0), ""); }

TEST(SkipsEverything, Skips) { SKIP_BY_DESIGN() << "the entry of a program whose cases all skipped"; }

// With DOVRANE_PROBE_HANG set, says so and waits to be killed, as an entry
// ctest ends on its timeout.
TEST(Hangs, UntilKilled) {
    if (std::getenv("DOVRANE_PROBE_HANG") == nullptr) return;
    std::printf("hanging\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

}  // namespace
