/*
 * Tests how the RAM of a machine and the user's limit become a ceiling, and how the cache's share
 * of that ceiling is found. The plain calculations are checked with tables of cases. The fixture
 * tests follow the stored state: detection sets the hard ceiling, the preference lowers it, posted
 * reserves and the pressure cap shrink the allowance, and UpdateRamCacheLimit passes the result to
 * a RAMCache. Detection therefore comes before the steps that depend on the machine's size.
 */
#include "media/cache/memory_budget.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "media/cache/memory_budget_command.h"
#include "media/cache/memory_budget_reading.h"
#include "media/cache/ram_cache.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_store.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

using Reserved = std::array<uint64_t, kMemoryComponentCount>;

// The remaining entries are zero, so a case shows the effect of one component alone.
Reserved ReservedWith(MemoryComponent component, uint64_t bytes) {
    Reserved reserved{};
    reserved[static_cast<size_t>(component)] = bytes;
    return reserved;
}

// Every test starts from the start-up state, logs into its own profile
// folder and leaves the RAM limit preference as it found it.
class MemoryBudgetTest : public ::testing::Test {
protected:
    // Lines already waiting in the console are taken and discarded after the resets, so
    // LoggedLines returns what the test itself caused.
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::ResetMemoryBudgetForTest();
        saved_limit_ = Preferences().ram_limit_gb;
        (void)ConsoleStore().TakeWaiting();
    }
    void TearDown() override {
        Preferences().ram_limit_gb = saved_limit_;
        detail::ResetMemoryBudgetForTest();
        // Detection also hands the largest limit to the settings, a separate state that the budget
        // reset is not relied on to clear.
        SetMachineRamLimitGb(0);
        detail::ResetDebugLogForTest();
    }

    std::deque<ConsoleStoreLine> LoggedLines() { return ConsoleStore().TakeWaiting().lines; }

    // Declared before app_data_, whose initialiser needs the folder's path.
    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    int32_t saved_limit_ = 16;
};

// The expected triple is hard ceiling, ceiling and GPU share. The hard ceiling is 80 % of the RAM,
// rounded down: 34359738368 x 0.8 gives 27487790694. The user limit counts as at least 1 GiB but
// cannot exceed the hard ceiling, even where that is below 1 GiB. The GPU share is an eighth of
// the ceiling, up to the ring budget: 8 GiB gives 1 GiB, while 16 GiB would give 2 and is held to
// 1.5.
TEST(MemoryBudgetFor, MachinesAndLimitsGiveTheirCeilings) {
    struct Case {
        const char* machine;
        uint64_t ram;
        int32_t limit_gb;
        bool gpu_shares;
        uint64_t ring;
        MemoryBudget expected;
    };
    const uint64_t ring = 1610612736ull;
    const Case cases[] = {
        {"32 GiB, the default 16", 32 * kGiB, 16, false, ring, {27487790694ull, 16 * kGiB, 0}},
        {"32 GiB, a limit above the hard ceiling", 32 * kGiB, 64, false, ring, {27487790694ull, 27487790694ull, 0}},
        {"32 GiB, a limit of 0 counts as 1", 32 * kGiB, 0, false, ring, {27487790694ull, kGiB, 0}},
        {"unknown RAM counts as 5 GiB", 0, 16, false, ring, {4 * kGiB, 4 * kGiB, 0}},
        {"a 1 GiB machine keeps its whole hard ceiling", kGiB, 16, false, ring, {858993459ull, 858993459ull, 0}},
        {"shared GPU memory: an eighth of the ceiling", 32 * kGiB, 8, true, ring, {27487790694ull, 8 * kGiB, kGiB}},
        {"shared GPU memory: at most the ring budget", 32 * kGiB, 16, true, ring, {27487790694ull, 16 * kGiB, ring}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::BudgetFor(c.ram, c.limit_gb, c.gpu_shares, c.ring), c.expected) << c.machine;
    }
}

// The allowance is the ceiling less 256 MiB and the reserves, then raised to a floor and finally
// limited by the pressure cap, where 0 means no cap. The floor is 512 MiB or half the ceiling,
// whichever is smaller. For a shared ring the larger of GPU share and posted figure is subtracted,
// not their sum: with a share of 1 GiB and 3 GiB posted, 16 becomes 13 GiB less the fixed part.
TEST(MemoryBudgetFor, TheAllowanceLeavesRoomForTheOtherMemoryUsers) {
    const MemoryBudget sixteen{27487790694ull, 16 * kGiB, 0};
    struct Case {
        const char* what;
        MemoryBudget budget;
        Reserved reserved;
        uint64_t pressure_cap;
        uint64_t expected;
    };
    const Case cases[] = {
        {"nothing reserved: only the fixed 256 MiB", sixteen, {}, 0, 16 * kGiB - 256 * kMiB},
        {"the cache's own entry is not counted", sixteen, ReservedWith(MemoryComponent::Cache, 8 * kGiB), 0,
         16 * kGiB - 256 * kMiB},
        {"the idle pool is set aside", sixteen, ReservedWith(MemoryComponent::PoolIdle, kGiB), 0,
         15 * kGiB - 256 * kMiB},
        {"a shared ring counts with its larger figure",
         {27487790694ull, 16 * kGiB, kGiB},
         ReservedWith(MemoryComponent::SharedVramRing, 3 * kGiB),
         0,
         13 * kGiB - 256 * kMiB},
        {"the GPU share when the ring posts less",
         {27487790694ull, 16 * kGiB, kGiB},
         ReservedWith(MemoryComponent::SharedVramRing, 100 * kMiB),
         0,
         15 * kGiB - 256 * kMiB},
        {"reserves larger than the ceiling leave the floor", sixteen, ReservedWith(MemoryComponent::Other, 20 * kGiB),
         0, 512 * kMiB},
        {"the floor of a small ceiling is its half",
         {858993459ull, 858993459ull, 0},
         ReservedWith(MemoryComponent::Thumbnails, kGiB),
         0,
         858993459ull / 2},
        {"a pressure cap below 128 MiB still leaves 128 MiB", sixteen, {}, 100 * kMiB, 128 * kMiB},
        {"a pressure cap limits the allowance", sixteen, {}, 3 * kGiB, 3 * kGiB},
        {"a pressure cap above the allowance changes nothing", sixteen, {}, 20 * kGiB, 16 * kGiB - 256 * kMiB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::CacheAllowanceFor(c.budget, c.reserved, c.pressure_cap), c.expected) << c.what;
    }
}

// Just the value 16 without a recorded choice is read as untouched; 8 without one is kept. Zero
// and negative values take the largest limit, chosen or not. Values above the largest are lowered
// to it, and the result is at least 1 even when the largest is 0.
TEST(DefaultRamLimitGb, SettlesTheStoredLimitOnceAfterLoading) {
    struct Case {
        int32_t setting;
        bool chosen;
        int32_t largest;
        int32_t expected;
    };
    const Case cases[] = {
        {16, false, 51, 51},  // the untouched default takes the whole machine
        {16, true, 51, 16},  {0, true, 51, 51},   {-3, false, 51, 51}, {8, false, 51, 8},
        {64, true, 25, 25},  {64, false, 25, 25}, {1, true, 25, 1},    {16, false, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultRamLimitGb(c.setting, c.chosen, c.largest), c.expected)
            << c.setting << (c.chosen ? " chosen" : "") << " of " << c.largest;
    }
}

// The log uses decimal gigabytes, so 32 GiB appears as 34.359738, while the settings get whole
// GiB: 25.6 is rounded down to 25.
TEST_F(MemoryBudgetTest, DetectingTheMachineSetsTheHardCeilingAndTellsTheSettings) {
    detail::DetectMachineRamFrom(32 * kGiB, 0);
    EXPECT_EQ(MachineRam(), 32 * kGiB);
    EXPECT_FALSE(IsRamSimulated());
    EXPECT_EQ(HardCeiling(), 27487790694ull);
    EXPECT_EQ(HardCeilingGiB(), 25);
    EXPECT_EQ(MachineRamLimitGb(), 25);
    const auto lines = LoggedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "[Memory] RAM 34.359738 GB, hard ceiling 27.487791 GB (20 % left to the system)");
}

// The second argument is the simulated size. At 8 GiB the hard ceiling is 6.4 GiB, reported as 6.
// A simulated 64 GiB on a 32 GiB machine is ignored, and the machine then does not count as
// simulated either.
TEST_F(MemoryBudgetTest, ASimulationLowersTheMachineButNeverRaisesIt) {
    detail::DetectMachineRamFrom(32 * kGiB, 8 * kGiB);
    EXPECT_EQ(MachineRam(), 8 * kGiB);
    EXPECT_TRUE(IsRamSimulated());
    EXPECT_EQ(HardCeilingGiB(), 6);
    const auto lines = LoggedLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("GB (simulated, QJ_SIMULATED_RAM_GB), hard ceiling"), std::string::npos)
        << lines.back().text;

    detail::DetectMachineRamFrom(32 * kGiB, 64 * kGiB);
    EXPECT_EQ(MachineRam(), 32 * kGiB);
    EXPECT_FALSE(IsRamSimulated());
}

TEST_F(MemoryBudgetTest, AVerySmallMachineStillAllowsOneGiBOfLimit) {
    // Eighty percent of 1 GiB would round down to 0 whole GiB, which would leave the setting
    // without a valid value.
    detail::DetectMachineRamFrom(kGiB, 0);
    EXPECT_EQ(HardCeilingGiB(), 1);
}

// Walks through three updates of one cache: the fixed part alone, then 2 GiB reserved for
// decoding, then a pressure cap of 4 GiB that is below what the reserves leave.
TEST_F(MemoryBudgetTest, UpdateHandsTheAllowanceToTheCache) {
    detail::DetectMachineRamFrom(32 * kGiB, 0);
    Preferences().ram_limit_gb = 16;
    RAMCache cache(kGiB, nullptr);
    UpdateRamCacheLimit(cache, false);
    EXPECT_EQ(MemoryCeiling(), 16 * kGiB);
    EXPECT_EQ(CacheAllowance(), 16 * kGiB - 256 * kMiB);
    EXPECT_EQ(cache.Limit(), 16 * kGiB - 256 * kMiB);

    MemoryAccounts accounts;
    accounts.reserved[static_cast<size_t>(MemoryComponent::DecodeInFlight)] = 2 * kGiB;
    // The accounts have to be stored before the update, which takes no reserves as an argument and
    // reads the posted ones.
    WriteMemoryAccounts(accounts);
    SetPressureCap(0);
    UpdateRamCacheLimit(cache, false);
    EXPECT_EQ(cache.Limit(), 14 * kGiB - 256 * kMiB);

    SetPressureCap(4 * kGiB);
    UpdateRamCacheLimit(cache, false);
    EXPECT_EQ(cache.Limit(), 4 * kGiB);
}

// A difference of 60 MiB is left alone and one of 70 MiB is applied, so the cache is not resized
// for small swings in the reserves.
TEST_F(MemoryBudgetTest, SmallMovesDoNotTouchTheCache) {
    detail::DetectMachineRamFrom(32 * kGiB, 0);
    Preferences().ram_limit_gb = 16;
    const uint64_t allowance = 16 * kGiB - 256 * kMiB;
    RAMCache cache(allowance + 60 * kMiB, nullptr);
    UpdateRamCacheLimit(cache, true);
    EXPECT_EQ(cache.Limit(), allowance + 60 * kMiB);
    EXPECT_EQ(MemoryCeiling(), 16 * kGiB);  // the ceiling is stored either way
    // A skipped update does not store its allowance either, so this still shows the value from the
    // reset.
    EXPECT_EQ(CacheAllowance(), 0u);

    cache.SetLimit(allowance + 70 * kMiB);
    UpdateRamCacheLimit(cache, true);
    EXPECT_EQ(cache.Limit(), allowance);

    // The shortage cap is part of the distance: it is the effective limit that counts.
    cache.SetLimit(allowance);
    // The plain limit already equals the allowance, but the cap puts the effective limit 200 MiB
    // away, which is beyond the tolerated distance. The update must still leave the shortage cap
    // in force.
    cache.SetShortageCap(allowance - 200 * kMiB);
    UpdateRamCacheLimit(cache, true);
    EXPECT_EQ(cache.EffectiveLimit(), allowance - 200 * kMiB);
    EXPECT_EQ(CacheAllowance(), allowance);
}

// The start-up value is the ceiling itself, without the 256 MiB or the reserves taken off: a limit
// of 2 gives exactly 2 GiB.
TEST_F(MemoryBudgetTest, TheStartUpLimitIsTheUserLimitWithinTheHardCeiling) {
    detail::DetectMachineRamFrom(8 * kGiB, 0);
    Preferences().ram_limit_gb = 16;
    EXPECT_EQ(StartupRamCacheLimit(), HardCeiling());
    Preferences().ram_limit_gb = 2;
    EXPECT_EQ(StartupRamCacheLimit(), 2 * kGiB);
}

TEST_F(MemoryBudgetTest, TheGpuVerdictIsStoredAndLogged) {
    NoteGpuSharesSystemRam(true);
    EXPECT_TRUE(GpuSharesSystemRam());
    NoteGpuSharesSystemRam(false);
    EXPECT_FALSE(GpuSharesSystemRam());
    const auto lines = LoggedLines();
    ASSERT_GE(lines.size(), 2u);
    // Counted from the end, so lines logged earlier in the test do not disturb the comparison.
    EXPECT_EQ(lines[lines.size() - 2].text,
              "[Memory] GPU shares the system RAM: its texture ring is counted in the ceiling");
    EXPECT_EQ(lines.back().text, "[Memory] GPU has its own memory");
}

TEST_F(MemoryBudgetTest, TheRamLimitCommandClampsStoresAndRecomputes) {
    detail::DetectMachineRamFrom(32 * kGiB, 0);  // hard ceiling 25 GiB
    struct Case {
        // Wider than the stored type on purpose. Cut to 32 bits before clamping, 4000000000 would
        // turn into -294967296 and be stored as 1 instead of 25, and its negative would end up at
        // 25 instead of 1.
        int64_t value;
        int32_t stored;
    };
    const Case cases[] = {
        {8, 8}, {0, 1}, {-5, 1}, {1000, 25}, {INT32_MAX, 25}, {INT32_MIN, 1}, {4000000000ll, 25}, {-4000000000ll, 1},
    };
    for (const Case& c : cases) {
        // A new cache per case starts at 1 GiB, so its limit matches the allowance because of this
        // command and not an earlier one.
        RAMCache cache(kGiB, nullptr);
        EXPECT_EQ(SetRamLimitGb(c.value, cache), c.stored) << c.value;
        EXPECT_EQ(Preferences().ram_limit_gb, c.stored) << c.value;
        EXPECT_EQ(cache.Limit(), CacheAllowance()) << c.value;
        EXPECT_EQ(MemoryCeiling(), detail::BudgetFor(32 * kGiB, c.stored, false, VramRingBudget()).ceiling);
    }
    EXPECT_EQ(RamLimitCommandAnswer(8), R"({"cmd":"set-ram-limit-gb","status":"ok","value":8})");
}

TEST(MemoryTexts, GigabytesAndCommitFree) {
    EXPECT_EQ(FormatGiB(0), "0.0");
    EXPECT_EQ(FormatGiB(2 * kGiB), "2.0");
    // 1.25 lies exactly halfway between two one-digit results, and the expected text takes the
    // even digit, 1.2 rather than 1.3.
    EXPECT_EQ(FormatGiB(kGiB + kGiB / 4), "1.2");
    SystemMemoryReading reading;
    reading.commit_free = 3 * kGiB;
    EXPECT_EQ(CommitFreeText(reading), "commit free 3.0 GB");
    // Possible page file growth is shown beside the free commit, not added to it, and the text
    // leaves it out when there is none.
    reading.page_file_growth = kGiB / 2;
    EXPECT_EQ(CommitFreeText(reading), "commit free 3.0 GB (the page file can grow 0.5 GB)");
}

// For 32 GiB, 12 % is 3.84 GiB, so the minimum of 4 GiB applies. For 64 GiB it is 7.68 GiB and
// wins over 4. For 8 GiB the quarter, 2 GiB, limits the margin so that it does not take half the
// machine.
TEST(SystemMemoryMargin, AQuarterAtMostAndFourGiBOrTwelvePercentAtLeast) {
    EXPECT_EQ(SystemMemoryMargin(32 * kGiB), 4 * kGiB);
    EXPECT_EQ(SystemMemoryMargin(8 * kGiB), 2 * kGiB);  // a quarter of a small machine
    EXPECT_EQ(SystemMemoryMargin(64 * kGiB), static_cast<uint64_t>(64.0 * kGiB * 0.12));
    EXPECT_EQ(SystemMemoryMargin(0), 0u);
}

}  // namespace
