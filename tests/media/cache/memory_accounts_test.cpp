/*
 * Tests how memory readings become a pressure level and a cap on the cache, how one accounting
 * pass divides the process's memory among named posts, and how full quality is forced per key. The
 * pressure functions take their readings and times as arguments, so they run on made-up machines.
 * The accounting pass goes through a fixture that supplies system memory, process figures, stall
 * figures, clock and notices, and then reads the outcome from the status JSON. The budget, the
 * accounts and the forced keys are process-wide state, so tests reset them on both sides of their
 * work.
 */
#include "media/cache/memory_accounts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "media/cache/full_quality.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"

namespace {

constexpr uint64_t kTestGiB = 1ull << 30;
constexpr uint64_t kTestMiB = 1ull << 20;

// Builds a reading from fractional GiB figures. A commit limit of 0 stands for a machine that
// reports none.
SystemMemoryReading Machine(double total_gib, double free_gib, double commit_limit_gib, double commit_free_gib) {
    SystemMemoryReading reading;
    reading.valid = true;
    reading.total_ram = static_cast<uint64_t>(total_gib * kTestGiB);
    reading.ram_free = static_cast<uint64_t>(free_gib * kTestGiB);
    reading.commit_limit = static_cast<uint64_t>(commit_limit_gib * kTestGiB);
    reading.commit_free = static_cast<uint64_t>(commit_free_gib * kTestGiB);
    return reading;
}

// With 1.2 GiB free the commit figures decide: 3 of 20 GiB left gives moderate pressure, 20 of 40
// gives none. At 0.7 GiB the level is severe without them. An unfilled reading counts as no
// pressure, not as a machine with zero bytes free.
TEST(MemoryPressure, LevelsFollowFreeRamAndCommit) {
    EXPECT_EQ(PressureLevelFor(Machine(16, 0.7, 0, 0)), PressureLevel::kSevere);
    EXPECT_EQ(PressureLevelFor(Machine(16, 1.2, 20, 3)), PressureLevel::kModerate);
    EXPECT_EQ(PressureLevelFor(Machine(16, 1.2, 40, 20)), PressureLevel::kNone);
    EXPECT_EQ(PressureLevelFor(Machine(16, 1.2, 0, 0)), PressureLevel::kModerate);  // no commit limit
    EXPECT_EQ(PressureLevelFor(Machine(16, 8, 0, 0)), PressureLevel::kNone);
    EXPECT_EQ(PressureLevelFor(SystemMemoryReading{}), PressureLevel::kNone);
}

// Severe pressure multiplies the cap by 3/4 and moderate pressure by 0.9. The first shed starts
// from the 10 GiB held and gives 7.5; the later ones start from the cap, giving 5.625 and then
// 5.0625, although the held figure passed in stays at 10 GiB.
TEST(MemoryPressure, ShedsEveryTwoSecondsAndReleasesAfterTenCalmSeconds) {
    MemoryPressureState state;
    const uint64_t held = 10 * kTestGiB;
    EXPECT_TRUE(StepMemoryPressure(state, PressureLevel::kSevere, held, 100.0));
    EXPECT_EQ(state.cap, held / 4 * 3);
    // One second after the last shed is too early: the call returns false, the cap stays, and the
    // count of sheds does not move.
    EXPECT_FALSE(StepMemoryPressure(state, PressureLevel::kSevere, held, 101.0));
    EXPECT_EQ(state.cap, held / 4 * 3);
    EXPECT_TRUE(StepMemoryPressure(state, PressureLevel::kSevere, held, 102.0));
    EXPECT_EQ(state.cap, static_cast<uint64_t>(5.625 * kTestGiB));
    EXPECT_TRUE(StepMemoryPressure(state, PressureLevel::kModerate, held, 104.0));
    EXPECT_EQ(state.cap, static_cast<uint64_t>(5.625 * 0.9 * kTestGiB));
    EXPECT_EQ(state.sheds, 3u);
    // Calm is timed from this first reading without pressure, at 105. At 114.9 just 9.9 seconds
    // have passed and the cap holds; at 115 it returns to 0, meaning no cap.
    StepMemoryPressure(state, PressureLevel::kNone, held, 105.0);
    StepMemoryPressure(state, PressureLevel::kNone, held, 114.9);
    EXPECT_NE(state.cap, 0u);
    StepMemoryPressure(state, PressureLevel::kNone, held, 115.0);
    EXPECT_EQ(state.cap, 0u);
    MemoryPressureState small;
    // Three quarters of 10 MiB would be 7.5 MiB, so the smallest cap of 64 MiB applies instead.
    StepMemoryPressure(small, PressureLevel::kSevere, 10 * kTestMiB, 0.0);
    EXPECT_EQ(small.cap, 64 * kTestMiB);
}

// The input has the form of Linux memory pressure figures. Both the "some" and the "full" line are
// needed: the last text has just the first and stays invalid.
TEST(MemoryPressure, StallFiguresParseOrStayInvalid) {
    const PressureStall stall = ParsePressureStall(
        "some avg10=1.50 avg60=0.20 avg300=0.00 total=100\nfull avg10=0.25 avg60=0.00 avg300=0.00 total=7\n");
    EXPECT_TRUE(stall.valid);
    EXPECT_DOUBLE_EQ(stall.some_avg10, 1.5);
    EXPECT_DOUBLE_EQ(stall.full_avg10, 0.25);
    EXPECT_FALSE(ParsePressureStall("").valid);
    EXPECT_FALSE(ParsePressureStall("some avg10=1.0\n").valid);
}

class MemoryAccountsPass : public ::testing::Test {
protected:
    // Clears the process-wide state first, then sets up a 16 GiB machine. The reader looks at the
    // member on each call, so a test can change `system` between passes.
    void SetUp() override {
        detail::ResetMemoryBudgetForTest();
        detail::ResetMemoryAccountsForTest();
        detail::DetectMachineRamFrom(16 * kTestGiB, 0);
        detail::SetSystemMemoryReaderForTest([this] { return system; });
    }
    void TearDown() override {
        // The installed reader captures this fixture, so it has to be removed before the fixture
        // is destroyed.
        detail::SetSystemMemoryReaderForTest({});
        detail::ResetMemoryAccountsForTest();
        detail::ResetMemoryBudgetForTest();
    }
    // The callbacks hold a pointer to the fixture and read its members when called, so later
    // changes to `process` or `now` reach readers made earlier.
    MemoryPassReaders Readers() {
        MemoryPassReaders readers;
        readers.process = [this] { return process; };
        readers.stall = [] { return PressureStall{}; };
        readers.clock = [this] { return now; };
        readers.notice = [this](const std::string& text) { notices.push_back(text); };
        return readers;
    }
    SystemMemoryReading system = Machine(16, 8, 0, 0);
    ProcessMemoryFigures process{true, 3 * kTestGiB, 3 * kTestGiB};
    double now = 1000.0;
    std::vector<std::string> notices;
    MemoryPool pool;
    // Declared after the pool because it keeps a pointer to it; members are destroyed in reverse
    // order, so the cache goes first.
    RAMCache cache{4 * kTestGiB, &pool};
};

TEST_F(MemoryAccountsPass, PostsAddUpAndTheRestOfTheProcessIsOther) {
    MemoryAccountInputs inputs;
    // Four frames at the minimum of 8 MiB give the 32 MiB expected for decoding, and 100 MiB of
    // idle pool is raised to 128 MiB in the reserves.
    inputs.pool_idle = 100 * kTestMiB;
    inputs.frames_in_flight = 4;
    inputs.shown_frame_bytes = 2 * kTestMiB;  // counted as 8 MiB a frame
    inputs.thumbnails = 50 * kTestMiB;
    UpdateMemoryAccounts(cache, inputs, Readers());
    const nlohmann::json status = MemoryStatusJson();
    uint64_t sum = 0;
    // The posts must add up to the 3 GiB of private bytes exactly, so whatever the named posts do
    // not explain has to land in one of them as the remainder.
    for (const auto& [key, value] : status["posts"].items()) sum += value.get<uint64_t>();
    EXPECT_EQ(status["counted_total_bytes"], sum);
    EXPECT_EQ(sum, process.private_bytes);
    EXPECT_EQ(status["posts"]["decode_in_flight"], 32 * kTestMiB);
    EXPECT_EQ(status["posts"]["shared_vram_ring"], 0);           // the card has memory of its own
    EXPECT_EQ(status["reserved"]["pool_idle"], 128 * kTestMiB);  // at least the disk queue floor
    EXPECT_EQ(status["process_private_bytes"], 3 * kTestGiB);
    EXPECT_EQ(status["pressure"]["level"], "none");
    EXPECT_EQ(status["pressure"]["psi_valid"], false);
    EXPECT_EQ(status["total_ram_bytes"], 16 * kTestGiB);
}

TEST_F(MemoryAccountsPass, PressureCapsTheCacheAndTheCeilingNoticeComesOnce) {
    // Half a GiB free is severe pressure, and it must be set before the pass that reads it.
    system = Machine(16, 0.5, 0, 0);
    UpdateMemoryAccounts(cache, {}, Readers());
    EXPECT_EQ(PressureCap(), 64 * kTestMiB);  // an empty cache sheds to the smallest cap
    EXPECT_EQ(MemoryStatusJson()["pressure"]["sheds"], 1);

    ToggleWholePlaylistPrecache(Readers().notice);
    EXPECT_TRUE(WholePlaylistPrecacheOn());
    EXPECT_EQ(notices.back(), "Precaching the whole playlist, within the memory ceiling");
    EXPECT_TRUE(NeedsCeilingCount());
    // The clock has not moved since the first pass. The single notice counted next is the one from
    // switching precaching on.
    UpdateMemoryAccounts(cache, {}, Readers(), 5, 3);  // the cache is far from full: no notice yet
    EXPECT_EQ(notices.size(), 1u);
    ToggleWholePlaylistPrecache(Readers().notice);
    EXPECT_EQ(notices.back(), "Precache of the whole playlist stopped: the clips around the one on screen only");
    EXPECT_FALSE(NeedsCeilingCount());
}

}  // namespace

namespace {

// The toggle returns the new state, true for forced and false for released. The request for a new
// fit is consumed by taking it, so a second take finds nothing.
TEST(FullQualityForcing, TogglesPerKeyAndAsksForANewFit) {
    detail::ResetFullQualityForTest();
    EXPECT_TRUE(ToggleFullQualityForKey("/shots/a.mov"));
    EXPECT_TRUE(TakeRamFitRecomputeRequest());
    EXPECT_FALSE(TakeRamFitRecomputeRequest());
    EXPECT_TRUE(IsFullQualityForced("/shots/a.mov"));
    EXPECT_FALSE(IsFullQualityForced("/shots/b.mov"));
    EXPECT_EQ(ForcedFullQualityCount(), 1u);
    EXPECT_FALSE(ToggleFullQualityForKey("/shots/a.mov"));
    EXPECT_EQ(ForcedFullQualityCount(), 0u);
    detail::ResetFullQualityForTest();
}

}  // namespace
