/*
 * Follows the memory figures from the kernel's text to the numbers a memory budget is built on.
 * Parsers turn that text into bytes, and SystemMemoryFromFacts combines them with the overcommit
 * mode, an optional simulated machine and this process's own private bytes. Fixed text and numbers
 * keep these results independent of the machine. The last two tests look at the running process
 * instead: one takes a real reading, the other watches the end of the heap.
 */
#include "platform/system_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/skip_kind.h"

namespace system_memory_test {

// The kernel's "kB" in these files means 1024 bytes.
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kGiB = 1ull << 30;

// A typical desktop under the default heuristic overcommit: more is committed
// than the nominal commit limit, yet plenty of RAM is available.
constexpr const char* kDesktopMemInfo =
    "MemTotal:       16314480 kB\n"
    "MemFree:         2105344 kB\n"
    "MemAvailable:    9437184 kB\n"
    "Buffers:          312000 kB\n"
    "Cached:          6800000 kB\n"
    "SwapTotal:       2097148 kB\n"
    "SwapFree:        2097148 kB\n"
    "CommitLimit:    10254388 kB\n"
    "Committed_AS:   20971520 kB\n"
    "VmallocTotal:   34359738367 kB\n"
    "HugePages_Total:       0\n";

// Unset names give nullptr, as getenv does. Copies of the reader share one constant map, so a
// returned pointer stays valid as long as one of them lives.
EnvironmentReader MemoryReaderOf(std::map<std::string, std::string> values) {
    auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(values));
    return [shared](const char* name) -> const char* {
        auto found = shared->find(name);
        return found == shared->end() ? nullptr : found->second.c_str();
    };
}

// The values are bytes and fill MemInfo by position, so the parameters must keep the order of its
// fields.
MemInfo Facts(uint64_t total, uint64_t available, uint64_t commit_limit, uint64_t committed) {
    return MemInfo{total, available, commit_limit, committed};
}

TEST(ParseMemInfo, ReadsTheBudgetFieldsInBytes) {
    const MemInfo info = ParseMemInfo(kDesktopMemInfo);
    EXPECT_EQ(info.total_bytes, 16314480 * kKiB);
    EXPECT_EQ(info.available_bytes, 9437184 * kKiB);
    EXPECT_EQ(info.commit_limit_bytes, 10254388 * kKiB);
    EXPECT_EQ(info.committed_bytes, 20971520 * kKiB);
}

TEST(ParseMemInfo, ToleratesOddAndMissingFields) {
    struct Case {
        const char* text;
        MemInfo expected;
    };
    // A field that cannot be read counts as 0 and does not spoil the others: a word for a number,
    // the unit MB, a missing value, or 99999999999999999999, which is beyond 64 bits. Tabs and
    // CRLF line ends are accepted.
    const Case cases[] = {
        {"", {}},
        {"garbage without colons\n\n", {}},
        // Old kernels have no MemAvailable: free memory stands in.
        {"MemTotal: 1000 kB\nMemFree: 400 kB\n", Facts(1000 * kKiB, 400 * kKiB, 0, 0)},
        {"MemTotal: 1000 kB\nMemAvailable: 600 kB\nMemFree: 400 kB\n", Facts(1000 * kKiB, 600 * kKiB, 0, 0)},
        {"MemTotal: lots kB\nCommitLimit: 7 MB\nCommitted_AS:\n", {}},
        {"MemTotal:\t2048 kB\r\nMemAvailable:\t1024 kB\r\n", Facts(2048 * kKiB, 1024 * kKiB, 0, 0)},
        {"MemTotal: 99999999999999999999 kB\n", {}},
    };
    for (const Case& c : cases) {
        const MemInfo info = ParseMemInfo(c.text);
        EXPECT_EQ(info.total_bytes, c.expected.total_bytes) << c.text;
        EXPECT_EQ(info.available_bytes, c.expected.available_bytes) << c.text;
        EXPECT_EQ(info.commit_limit_bytes, c.expected.commit_limit_bytes) << c.text;
        EXPECT_EQ(info.committed_bytes, c.expected.committed_bytes) << c.text;
    }
}

TEST(ParseOvercommitMode, ReadsTheThreeModesAndDefaultsToHeuristic) {
    // Anything but a lone 0, 1 or 2 gives 0, so "2x" is not taken for strict mode; the newline may
    // be missing.
    const std::map<std::string, int> cases = {
        {"0\n", 0}, {"1\n", 1}, {"2\n", 2}, {"2", 2}, {"", 0}, {"3\n", 0}, {"-1\n", 0}, {"two\n", 0}, {"2x\n", 0},
    };
    for (const auto& [text, mode] : cases) EXPECT_EQ(ParseOvercommitMode(text), mode) << text;
}

TEST(ParseProcessStatus, PrivateBytesAreAnonymousMemoryNotTheAddressSpace) {
    const ProcessMemory memory = ParseProcessStatus(
        "Name:\tdovrane\nVmPeak:\t 9000000 kB\nVmSize:\t 8388608 kB\nVmRSS:\t  524288 kB\n"
        "RssAnon:\t  400000 kB\nRssFile:\t  124288 kB\nVmSwap:\t    1000 kB\nThreads:\t40\n");
    EXPECT_TRUE(memory.valid);
    EXPECT_EQ(memory.resident_bytes, 524288 * kKiB);
    // Anonymous plus swapped memory: 400000 + 1000 kB. The file-backed 124288 kB and the much
    // larger VmSize stay out.
    EXPECT_EQ(memory.private_bytes, 401000 * kKiB);

    // Without an RssAnon line the whole resident size stands in for the private bytes.
    const ProcessMemory old_kernel = ParseProcessStatus("VmSize: 2000 kB\nVmRSS: 1000 kB\n");
    EXPECT_EQ(old_kernel.private_bytes, 1000 * kKiB);
    EXPECT_FALSE(ParseProcessStatus("Name: x\n").valid);
}

TEST(ParseSimulatedGigabytes, ReadsLikeAtofAndIgnoresLessThanOne) {
    // As with atof, leading spaces, a plus sign and trailing text are accepted, so "12GB" is 12.
    // Unlike a bare atof, nan, inf and values too large for 64-bit bytes give 0, as does anything
    // below 1.
    const std::map<std::string, uint64_t> cases = {
        {"8", 8 * kGiB},  {"  16.5", 16 * kGiB + kGiB / 2},
        {"+4", 4 * kGiB}, {"12GB", 12 * kGiB},
        {"1", kGiB},      {"0.99", 0},
        {"0", 0},         {"-8", 0},
        {"", 0},          {"eight", 0},
        {"nan", 0},       {"inf", 0},
        {"1e30", 0},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseSimulatedGigabytes(text), bytes) << text;
}

TEST(ReadMemorySimulation, ReadsBothVariablesThroughTheReader) {
    const MemorySimulation simulation =
        ReadMemorySimulation(MemoryReaderOf({{"QJ_SIMULATED_RAM_GB", "8"}, {"QJ_SIMULATED_COMMIT_GB", "12"}}));
    EXPECT_EQ(simulation.ram_bytes, 8 * kGiB);
    EXPECT_EQ(simulation.commit_bytes, 12 * kGiB);
    // A value below 1 and an unset variable both end as 0, which means no simulation.
    const MemorySimulation none = ReadMemorySimulation(MemoryReaderOf({{"QJ_SIMULATED_RAM_GB", "0.5"}}));
    EXPECT_EQ(none.ram_bytes, 0u);
    EXPECT_EQ(none.commit_bytes, 0u);
}

TEST(SimulatedMachineRam, OnlyEverLowersTheRam) {
    EXPECT_EQ(SimulatedMachineRam(32 * kGiB, 8 * kGiB), 8 * kGiB);
    EXPECT_EQ(SimulatedMachineRam(32 * kGiB, 64 * kGiB), 32 * kGiB);
    EXPECT_EQ(SimulatedMachineRam(32 * kGiB, 0), 32 * kGiB);
    // An unknown real size of 0 does not win as the smaller one; the simulated size is used.
    EXPECT_EQ(SimulatedMachineRam(0, 8 * kGiB), 8 * kGiB);
}

TEST(SystemMemoryFromFacts, TheCommitLimitBindsOnlyUnderStrictOvercommit) {
    const MemInfo desktop = ParseMemInfo(kDesktopMemInfo);
    for (int mode : {0, 1}) {
        const SystemMemory memory = SystemMemoryFromFacts(desktop, mode, {}, 0);
        ASSERT_TRUE(memory.valid);
        EXPECT_EQ(memory.total_bytes, desktop.total_bytes);
        EXPECT_EQ(memory.ram_free_bytes, desktop.available_bytes);
        // A limit of 0 means that none applies; the free commit then follows the available RAM.
        EXPECT_EQ(memory.commit_limit_bytes, 0u) << "mode " << mode;
        EXPECT_EQ(memory.commit_free_bytes, desktop.available_bytes) << "mode " << mode;
    }
    const SystemMemory strict = SystemMemoryFromFacts(desktop, 2, {}, 0);
    EXPECT_EQ(strict.commit_limit_bytes, desktop.commit_limit_bytes);
    // The limit of 10254388 kB less the committed 20971520 kB would be negative, and an unsigned
    // subtraction would wrap to a huge amount.
    EXPECT_EQ(strict.commit_free_bytes, 0u);  // over-committed: nothing left, never a wrapped number

    const SystemMemory roomy = SystemMemoryFromFacts(Facts(16 * kGiB, 9 * kGiB, 20 * kGiB, 6 * kGiB), 2, {}, 0);
    // 20 - 6 = 14 GiB, more than the 9 GiB of available RAM: in strict mode the RAM figure does
    // not cap the free commit.
    EXPECT_EQ(roomy.commit_free_bytes, 14 * kGiB);
}

TEST(SystemMemoryFromFacts, AnUnreadableTotalGivesNoReading) {
    // The simulated 8 GiB does not stand in for the missing total here, although
    // SimulatedMachineRam alone would return it.
    const SystemMemory memory = SystemMemoryFromFacts(Facts(0, 5 * kGiB, 0, 0), 0, {8 * kGiB, 8 * kGiB}, 0);
    EXPECT_FALSE(memory.valid);
    EXPECT_EQ(memory.total_bytes, 0u);
    EXPECT_EQ(memory.commit_free_bytes, 0u);
}

TEST(SystemMemoryFromFacts, ARamSimulationHidesTheDifferenceAndKeepsWhatIsInUse) {
    // 32 GiB machine with 20 GiB available: 12 GiB are in use.
    const MemInfo real = Facts(32 * kGiB, 20 * kGiB, 40 * kGiB, 10 * kGiB);

    const SystemMemory heuristic = SystemMemoryFromFacts(real, 0, {8 * kGiB, 0}, 0);
    EXPECT_EQ(heuristic.total_bytes, 8 * kGiB);
    EXPECT_EQ(heuristic.ram_free_bytes, 0u);  // 12 GiB in use do not fit in 8
    EXPECT_EQ(heuristic.commit_limit_bytes, 0u);
    EXPECT_EQ(heuristic.commit_free_bytes, 0u);  // follows RAM free

    // Simulating 16 of 32 GiB hides 16, so the available 20 GiB become 4, the same as 16 less the
    // 12 in use.
    const SystemMemory sixteen = SystemMemoryFromFacts(real, 0, {16 * kGiB, 0}, 0);
    EXPECT_EQ(sixteen.ram_free_bytes, 4 * kGiB);
    EXPECT_EQ(sixteen.commit_free_bytes, 4 * kGiB);

    // Under strict accounting the commit figures lose the hidden 16 GiB.
    const SystemMemory strict = SystemMemoryFromFacts(real, 2, {16 * kGiB, 0}, 0);
    // The limit drops from 40 to 24 GiB, and with 10 GiB committed 14 remain.
    EXPECT_EQ(strict.commit_limit_bytes, 24 * kGiB);
    EXPECT_EQ(strict.commit_free_bytes, 14 * kGiB);

    // A simulation larger than the machine changes nothing.
    const SystemMemory larger = SystemMemoryFromFacts(real, 0, {64 * kGiB, 0}, 0);
    EXPECT_EQ(larger.total_bytes, 32 * kGiB);
    EXPECT_EQ(larger.ram_free_bytes, 20 * kGiB);
}

TEST(SystemMemoryFromFacts, ACommitSimulationCountsOnlyThisProcess) {
    const MemInfo desktop = ParseMemInfo(kDesktopMemInfo);
    // No real limit (heuristic mode): the simulation sets one.
    const SystemMemory posed = SystemMemoryFromFacts(desktop, 0, {0, 6 * kGiB}, 2 * kGiB);
    EXPECT_EQ(posed.commit_limit_bytes, 6 * kGiB);
    // The simulated 6 GiB less the 2 GiB this process holds; the 20 GiB committed across the
    // desktop do not count against it.
    EXPECT_EQ(posed.commit_free_bytes, 4 * kGiB);
    EXPECT_EQ(posed.ram_free_bytes, desktop.available_bytes);

    const SystemMemory exhausted = SystemMemoryFromFacts(desktop, 0, {0, 6 * kGiB}, 7 * kGiB);
    EXPECT_EQ(exhausted.commit_free_bytes, 0u);

    // A real limit is only ever lowered, and its free commit capped by the room.
    const MemInfo strict_facts = Facts(16 * kGiB, 9 * kGiB, 20 * kGiB, 17 * kGiB);
    const SystemMemory lowered = SystemMemoryFromFacts(strict_facts, 2, {0, 12 * kGiB}, 1 * kGiB);
    EXPECT_EQ(lowered.commit_limit_bytes, 12 * kGiB);
    // The smaller of two figures: 20 - 17 = 3 GiB really free, and 12 - 1 = 11 GiB of room under
    // the simulated limit.
    EXPECT_EQ(lowered.commit_free_bytes, 3 * kGiB);
    const SystemMemory kept = SystemMemoryFromFacts(strict_facts, 2, {0, 64 * kGiB}, 1 * kGiB);
    EXPECT_EQ(kept.commit_limit_bytes, 20 * kGiB);
    EXPECT_EQ(kept.commit_free_bytes, 3 * kGiB);
}

TEST(ReadSystemMemoryFigures, ThisMachineGivesAPlausibleReading) {
    // Real figures differ from machine to machine, so just bounds and validity can be checked.
    const SystemMemory memory = ReadSystemMemoryFigures({});
    ASSERT_TRUE(memory.valid);
    EXPECT_GT(memory.total_bytes, 0u);
    EXPECT_LE(memory.ram_free_bytes, memory.total_bytes);
    const ProcessMemory process = ReadProcessMemory();
    EXPECT_TRUE(process.valid);
    EXPECT_GT(process.resident_bytes, 0u);
}

// A frame's churn of blocks at the main heap's top leaves its size alone:
// each change of the size takes the process's memory map for writing, which
// a busy machine's workers can hold for long. An explicit return still
// shrinks it.
TEST(KeepRoomAtTheHeapsTop, AChurnAtTheTopNeitherShrinksNorGrowsTheHeap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    SKIP_BY_DESIGN() << "the sanitizer's allocator keeps its own heap, which the C library's settings do not reach";
#endif
    KeepRoomAtTheHeapsTop();
    // Returns free memory left at the top by earlier work, so the first churn has to grow the heap
    // itself.
    malloc_trim(0);
    // At 96 KiB a block stays under glibc's default 128 KiB threshold for a mapping of its own and
    // so comes from the heap, whose end sbrk(0) reports.
    constexpr std::size_t kBlock = 96 * 1024, kBlocks = 40;  // 3.75 MiB below the own-mapping bound
    const auto churn = [] {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (std::size_t i = 0; i < kBlocks; ++i) blocks.emplace_back(new char[kBlock]());
        // Read at the peak, while the blocks are still alive. They are then freed last first, so
        // the free space gathers at the top, where free would normally trim it.
        const void* top = sbrk(0);
        while (!blocks.empty()) blocks.pop_back();
        return top;
    };
    const void* first = churn();
    EXPECT_EQ(sbrk(0), first) << "the heap shrank as the blocks were freed";
    EXPECT_EQ(churn(), first) << "the heap grew again for the same blocks";
    // The settings hold back the automatic trimming alone, so this call must still lower the top.
    malloc_trim(0);
    EXPECT_LT(static_cast<const char*>(sbrk(0)), static_cast<const char*>(first));
}

}  // namespace system_memory_test
