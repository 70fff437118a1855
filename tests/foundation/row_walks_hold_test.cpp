// The holds that keep the walks over every row behind the row on screen: the
// probes wait for its picture alone, the other walks for the probes too, a
// waiting walk goes on as soon as the hold is dropped, and no hold lasts
// past its longest while the loop keeps raising it; a heap return asked for
// by a load, and the frees of what the load is done with, wait for the turn
// after the row on screen is drawn.
#include "foundation/row_walks_hold.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <vector>

#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class RowWalksHold : public ::testing::Test {
protected:
    void TearDown() override { HoldRowWalks(false, false); }
};

TEST_F(RowWalksHold, ProbesWaitForTheShownRowAndPicturesForTheProbesToo) {
    struct Case {
        bool shown_row_loading, rows_unprobed, probe_held, pictures_held;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true},
                          Case{false, true, false, true}, Case{true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.shown_row_loading << c.rows_unprobed);
        HoldRowWalks(c.shown_row_loading, c.rows_unprobed);
        EXPECT_EQ(RowWalksHeld(RowWalk::kProbe), c.probe_held);
        EXPECT_EQ(RowWalksHeld(RowWalk::kPictures), c.pictures_held);
        HoldRowWalks(false, false);
    }
}

TEST_F(RowWalksHold, AWaitingWalkGoesOnWhenTheHoldIsDropped) {
    HoldRowWalks(true, false);
    auto walk = std::async(std::launch::async, [] { WaitForRowWalks(RowWalk::kProbe); });
    EXPECT_EQ(walk.wait_for(200ms), std::future_status::timeout);
    HoldRowWalks(false, false);
    EXPECT_EQ(walk.wait_for(2s), std::future_status::ready);
}

// A row that never shows a picture keeps the loop raising the hold.
TEST_F(RowWalksHold, AHoldRaisedOnAndOnEndsAtItsLongest) {
    const auto raised = Clock::now();
    HoldRowWalks(true, true);
    auto walk = std::async(std::launch::async, [] { WaitForRowWalks(RowWalk::kPictures); });
    while (walk.wait_for(50ms) == std::future_status::timeout && Clock::now() - raised < 4 * kLongestRowWalkHold)
        HoldRowWalks(true, true);
    ASSERT_EQ(walk.wait_for(0s), std::future_status::ready);
    EXPECT_GE(Clock::now() - raised, kLongestRowWalkHold);
    EXPECT_FALSE(RowWalksHeld(RowWalk::kPictures));
}

uint64_t ResidentBytes() {
    uint64_t size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Freed blocks each between two live ones: their pages stay resident until
// the heap is trimmed.
struct FragmentedHeap {
    static constexpr std::size_t kBlock = 32 * 1024;
    std::vector<std::unique_ptr<char[]>> kept;
    FragmentedHeap() {
        std::vector<std::unique_ptr<char[]>> freed;
        for (int i = 0; i < 1024; ++i) {
            for (auto* blocks : {&kept, &freed}) {
                blocks->emplace_back(new char[kBlock]);
                std::memset(blocks->back().get(), 1, kBlock);
            }
        }
    }
};

TEST_F(RowWalksHold, AHeapReturnWaitsForTheTurnAfterTheShownRowIsDrawn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    SKIP_BY_DESIGN() << "the sanitizer's allocator keeps its own heap, which a trim does not give back";
#endif
    constexpr uint64_t kMiB = 1024 * 1024;
    HoldRowWalks(true, true);
    const FragmentedHeap heap;
    const uint64_t before = ResidentBytes();
    ReturnFreeHeapAfterShownRow();
    HoldRowWalks(true, true);  // the row on screen still waits for its picture
    EXPECT_GT(ResidentBytes() + 8 * kMiB, before);
    HoldRowWalks(false, true);  // the turn that drew it
    EXPECT_GT(ResidentBytes() + 8 * kMiB, before);
    HoldRowWalks(false, true);
    EXPECT_LT(ResidentBytes() + 16 * kMiB, before);
}

// A load's leftovers are freed in the trim's turn, not in the load's or in
// the one that drew the row; a second load frees the first's at once.
TEST_F(RowWalksHold, ALoadsLeftoversAreFreedWithTheHeapReturn) {
    int freed = 0;
    const auto leftovers = [&freed] { return std::shared_ptr<void>(&freed, [](void* n) { ++*static_cast<int*>(n); }); };
    HoldRowWalks(true, true);
    ReturnFreeHeapAfterShownRow(leftovers());
    HoldRowWalks(true, true);
    HoldRowWalks(false, true);  // the turn that drew the row
    EXPECT_EQ(freed, 0);
    HoldRowWalks(false, true);
    EXPECT_EQ(freed, 1);

    ReturnFreeHeapAfterShownRow(leftovers());
    ReturnFreeHeapAfterShownRow(leftovers());
    EXPECT_EQ(freed, 2);
    HoldRowWalks(false, true);
    HoldRowWalks(false, true);
    EXPECT_EQ(freed, 3);
}

}  // namespace
