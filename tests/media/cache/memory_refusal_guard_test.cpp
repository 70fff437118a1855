/*
 * Checks that RunWithMemoryRefusalGuard repeats a body that was refused memory and turns away a
 * nested call on the same thread.
 */
#include "media/cache/memory_refusal_guard.h"

#include <gtest/gtest.h>

#include <new>

namespace {

TEST(MemoryRefusalGuard, ARefusedAllocationRunsTheBodyAgain) {
    int runs = 0;
    EXPECT_TRUE(RunWithMemoryRefusalGuard("[Test]", [&] {
        if (++runs == 1) throw std::bad_alloc();
    }));
    EXPECT_EQ(runs, 2);
}

TEST(MemoryRefusalGuard, ANestedGuardRefusesAndTheThreadIsFreedAfterwards) {
    // Starts true, so only the inner call's own answer can make it false.
    bool nested = true;
    EXPECT_TRUE(RunWithMemoryRefusalGuard("[Test]", [&] { nested = RunWithMemoryRefusalGuard("[Test]", [] {}); }));
    EXPECT_FALSE(nested);
    int runs = 0;
    EXPECT_TRUE(RunWithMemoryRefusalGuard("[Test]", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

}  // namespace
