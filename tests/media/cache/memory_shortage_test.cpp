/*
 * Checks the rule that caps the frame cache by the system's free memory: held bytes plus free
 * memory minus a part kept free, at least 128 MiB. The arithmetic is tested on made-up readings
 * and a parsed meminfo text. The fixture tests run CheckSystemShortage on a real RAMCache, with a
 * reader that returns reading_. A check acts only on a cache attached with SetMemoryRulesCache,
 * and the rule's state outlives a test, so SetUp resets it.
 */
#include "media/cache/memory_shortage.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "platform/system_memory.h"
#include "platform/test_hooks.h"
#include "tests/support/temp_dir.h"

namespace memory_shortage_test {

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint64_t kGiB = 1ull << 30;

// A typical desktop under the default heuristic overcommit: the kernel has
// promised more than its nominal commit limit, yet 9 GiB of RAM are available.
constexpr const char* kDesktopMemInfo =
    "MemTotal:       16314480 kB\n"
    "MemFree:         2105344 kB\n"
    "MemAvailable:    9437184 kB\n"
    "CommitLimit:    10254388 kB\n"
    "Committed_AS:   20971520 kB\n";

SystemMemoryReading ReadingOf(const SystemMemory& memory) {
    SystemMemoryReading reading;
    reading.valid = memory.valid;
    reading.total_ram = memory.total_bytes;
    reading.ram_free = memory.ram_free_bytes;
    reading.commit_limit = memory.commit_limit_bytes;
    reading.commit_free = memory.commit_free_bytes;
    return reading;
}

SystemMemoryReading Reading(uint64_t total, uint64_t ram_free, uint64_t commit_limit, uint64_t commit_free) {
    SystemMemoryReading reading;
    reading.valid = true;
    reading.total_ram = total;
    reading.ram_free = ram_free;
    reading.commit_limit = commit_limit;
    reading.commit_free = commit_free;
    return reading;
}

TEST(ShortageCapFor, FollowsTheSystemsFreeMemoryAboveTheMargin) {
    struct Case {
        const char* what;
        SystemMemoryReading reading;
        uint64_t held;
        uint64_t expected;
    };
    const uint64_t margin32 = SystemMemoryMargin(32 * kGiB);
    // The smaller of two results is the cap. First row: commit gives 10 + 2 - 4 = 8 GiB and RAM
    // gives 10 + 3 - 3.84 = 9.16, where 3.84 is 12 % of 32 GiB, so commit binds. Second row:
    // commit gives 26 and RAM 12.16, so RAM binds.
    const Case cases[] = {
        {"2 GiB of commit free under a 4 GiB margin: the cache gives back 2 GiB",
         Reading(32 * kGiB, 3 * kGiB, 48 * kGiB, 2 * kGiB), 10 * kGiB, 8 * kGiB},
        {"plenty of commit, but the RAM kept free binds", Reading(32 * kGiB, 6 * kGiB, 48 * kGiB, 20 * kGiB), 10 * kGiB,
         10 * kGiB + 6 * kGiB - static_cast<uint64_t>(32.0 * kGiB * 0.12)},
        {"no commit limit: free RAM decides", Reading(32 * kGiB, 12 * kGiB, 0, 12 * kGiB), 10 * kGiB, 18 * kGiB},
        {"no commit limit and little RAM", Reading(32 * kGiB, kGiB, 0, kGiB), 10 * kGiB, 7 * kGiB},
        {"nothing left at all: never below 128 MiB", Reading(32 * kGiB, 0, 48 * kGiB, 0), 2 * kGiB, 128 * kMiB},
        {"an empty cache on a full machine", Reading(32 * kGiB, 0, 0, 0), 0, 128 * kMiB},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::ShortageCapFor(c.reading, margin32, c.held), c.expected) << c.what;
    }
}

TEST(ShortageCapFor, ADesktopUnderDefaultOvercommitIsNotPinnedAtTheFloor) {
    const MemInfo desktop = ParseMemInfo(kDesktopMemInfo);
    // The case needs this excess, 20 GiB promised against a limit of about 9.8 GiB; without it the
    // modes could not be told apart.
    ASSERT_GT(desktop.committed_bytes, desktop.commit_limit_bytes);
    const uint64_t held = 2 * kGiB;
    // In Linux, modes 0 and 1 are heuristic and unlimited overcommit. The 9 GiB available decide
    // there: the cap is 9 GiB plus the 2 GiB held, less the margin.
    for (int mode : {0, 1}) {
        const SystemMemoryReading reading = ReadingOf(SystemMemoryFromFacts(desktop, mode, {}, 0));
        const uint64_t margin = SystemMemoryMargin(reading.total_ram);
        EXPECT_EQ(detail::ShortageCapFor(reading, margin, held), desktop.available_bytes - margin + held)
            << "mode " << mode;
    }
    // Only strict accounting treats the over-commitment as a real shortage.
    const SystemMemoryReading strict = ReadingOf(SystemMemoryFromFacts(desktop, 2, {}, 0));
    EXPECT_EQ(detail::ShortageCapFor(strict, SystemMemoryMargin(strict.total_ram), held), 128 * kMiB);
}

// Holds `count` frames that count `bytes` each (their buffers stay tiny).
void FillCache(RAMCache& cache, int32_t count, uint64_t bytes) {
    for (int32_t i = 0; i < count; ++i) {
        FrameDataPtr frame = MakeFrameData();
        frame->id = FrameID("/shots/short.mov", i, 0);
        frame->state = kFrameStateReady;
        frame->pixels = std::make_shared<std::vector<uint8_t>>(4);
        // The cache's accounting goes by byte_size, so ten frames of 1 GiB count as 10 GiB held
        // with only 40 bytes of pixels.
        frame->byte_size = static_cast<int64_t>(bytes);
        frame->filled = true;
        cache.Put(frame->id, frame);
    }
}

class SystemShortageTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::ResetShortageCheckForTest();
        // Reads reading_ anew at each call, so a test changes the machine by assigning that
        // member. The lambda holds the fixture's address, so TearDown must drop it before the
        // fixture is destroyed.
        detail::SetSystemMemoryReaderForTest([this] { return reading_; });
        (void)TakeMainLoopWakeWord();
        (void)ConsoleStore().TakeWaiting();
    }
    void TearDown() override {
        // The cache was a local of the test body and is gone by now, so the rules must not keep
        // its address for the next test.
        SetMemoryRulesCache(nullptr);
        detail::SetSystemMemoryReaderForTest({});
        detail::ResetDebugLogForTest();
    }

    std::vector<std::string> MemoryLines() {
        std::vector<std::string> lines;
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) {
            if (line.text.rfind("[Memory]", 0) == 0) lines.push_back(line.text);
        }
        return lines;
    }

    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    SystemMemoryReading reading_ = Reading(32 * kGiB, 3 * kGiB, 48 * kGiB, 2 * kGiB);
};

TEST_F(SystemShortageTest, AShortSystemCapsTheCacheWakesTheMainLoopAndSaysSo) {
    RAMCache cache(16 * kGiB, nullptr);
    FillCache(cache, 10, kGiB);
    SetMemoryRulesCache(&cache);

    CheckSystemShortage(true);

    EXPECT_EQ(cache.ShortageCap(), 8 * kGiB);
    EXPECT_EQ(cache.EffectiveLimit(), 8 * kGiB);
    EXPECT_TRUE(PeekMainLoopWakeWord() & (1u << static_cast<int>(WakeReason::Cache)));
    const std::vector<std::string> lines = MemoryLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[Memory] the system is short of memory (RAM free 3.0 GB, commit free 2.0 GB, margin 4.0 GB): "
              "the cache gives back 2.0 GB, the frames read last first");
    const LastSystemReading last = ReadLastSystemReading();
    EXPECT_EQ(last.reading, reading_);
    EXPECT_EQ(last.margin, 4 * kGiB);
}

// A test's own budget is the cap whatever the machine's free memory says:
// short, the cache keeps it; plentiful, the cache gets no more.
TEST_F(SystemShortageTest, ATestsOwnBudgetIsTheCapWhateverTheMachineHasFree) {
    const TestHooks before = ActiveTestHooks();
    TestHooks pinned = before;
    pinned.memory_budget_bytes = 12 * kGiB;
    SetTestHooks(pinned);
    RAMCache cache(16 * kGiB, nullptr);
    FillCache(cache, 10, kGiB);
    SetMemoryRulesCache(&cache);
    // The list copies reading_ when it is built, so assigning the member in the loop leaves the
    // later rows as written. Free memory alone would give caps of 8, 6 and about 36 GiB.
    for (const SystemMemoryReading& reading :
         {reading_, Reading(32 * kGiB, 0, 48 * kGiB, 0), Reading(32 * kGiB, 30 * kGiB, 48 * kGiB, 40 * kGiB)}) {
        reading_ = reading;
        CheckSystemShortage(true);
        EXPECT_EQ(cache.ShortageCap(), 12 * kGiB) << reading.ram_free / kGiB << " GiB free";
    }
    EXPECT_TRUE(MemoryLines().empty()) << "no shortage to tell of";
    // TearDown does not restore the hooks; a budget left pinned here would reach later tests.
    SetTestHooks(before);
}

TEST_F(SystemShortageTest, SmallMovesOfTheCapAreLeftAlone) {
    RAMCache cache(16 * kGiB, nullptr);
    FillCache(cache, 10, kGiB);
    SetMemoryRulesCache(&cache);
    CheckSystemShortage(true);
    ASSERT_EQ(cache.ShortageCap(), 8 * kGiB);

    reading_.commit_free = 2 * kGiB + 60 * kMiB;
    CheckSystemShortage(true);
    EXPECT_EQ(cache.ShortageCap(), 8 * kGiB);

    // Only 10 MiB above the ignored reading, but 70 MiB above the cap in force, which is what a
    // move is measured from.
    reading_.commit_free = 2 * kGiB + 70 * kMiB;
    CheckSystemShortage(true);
    EXPECT_EQ(cache.ShortageCap(), 8 * kGiB + 70 * kMiB);

    // The rule moves the cap up as well as down, but never removes it.
    reading_ = Reading(32 * kGiB, 30 * kGiB, 48 * kGiB, 40 * kGiB);
    CheckSystemShortage(true);
    // Here RAM binds: 10 + 30 - 3.84 = 36.16 GiB, against 46 by commit. The shortage cap may lie
    // above the cache's own 16 GiB limit.
    EXPECT_EQ(cache.ShortageCap(), 10 * kGiB + 30 * kGiB - static_cast<uint64_t>(32.0 * kGiB * 0.12));
}

TEST_F(SystemShortageTest, UnforcedChecksAreRateLimited) {
    RAMCache cache(16 * kGiB, nullptr);
    FillCache(cache, 10, kGiB);
    SetMemoryRulesCache(&cache);
    CheckSystemShortage(true);
    ASSERT_EQ(cache.ShortageCap(), 8 * kGiB);

    // Would give 10 + 3 - 4 = 9 GiB, so a cap still at 8 shows that the unforced check was
    // skipped.
    reading_.commit_free = 3 * kGiB;
    CheckSystemShortage(false);  // within 100 ms of the last check
    EXPECT_EQ(cache.ShortageCap(), 8 * kGiB);
    CheckSystemShortage(true);
    EXPECT_EQ(cache.ShortageCap(), 9 * kGiB);
}

TEST_F(SystemShortageTest, AFailedReadingLeavesTheCapAsItIs) {
    RAMCache cache(16 * kGiB, nullptr);
    FillCache(cache, 4, kGiB);
    SetMemoryRulesCache(&cache);
    cache.SetShortageCap(6 * kGiB);
    reading_ = SystemMemoryReading{};
    CheckSystemShortage(true);
    EXPECT_EQ(cache.ShortageCap(), 6 * kGiB);
    EXPECT_FALSE(ReadLastSystemReading().reading.valid);
}

TEST_F(SystemShortageTest, WithoutACacheNothingHappens) {
    CheckSystemShortage(true);
    CheckSystemShortage(false);
    // The fixture's reader would supply a valid reading, so an invalid last one shows that none
    // was recorded without a cache.
    EXPECT_FALSE(ReadLastSystemReading().reading.valid);
    EXPECT_TRUE(MemoryLines().empty());
}

TEST_F(SystemShortageTest, TheMemoryLogIsDueAtMostOncePerSecond) {
    // A true answer uses up the turn, so the next call within the second gets false.
    EXPECT_TRUE(MemoryLogDue());
    EXPECT_FALSE(MemoryLogDue());
}

}  // namespace memory_shortage_test
