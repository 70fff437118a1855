// Naming the other program that holds the most memory: processes of one
// name (case ignored) add up, this process never counts, and a real process
// on this machine is found with its resident memory.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/cache/ram_scan.h"

// POSIX leaves it to the program to declare this; the child below is spawned with the test's own
// environment.
extern char** environ;

namespace {

constexpr uint64_t kGB = 1ull << 30;

// The entries are made up, so the grouping and tie rules are checked without looking at the
// machine's real processes.
TEST(RamScan, TheBiggestOtherProgramSumsItsProcesses) {
    struct Case {
        const char* what;
        std::vector<ProcessMemoryEntry> entries;
        const char* name;
        uint64_t bytes;
    };
    // "browser" is one byte larger than either editor process, so it would win if they were not
    // added up. The name reported is the first spelling met.
    const std::vector<Case> cases = {
        {"one name in two spellings",
         {{10, "Editor", kGB}, {11, "editor", kGB}, {12, "browser", kGB + 1}},
         "Editor",
         2 * kGB},
        {"this process is left out", {{7, "player", 8 * kGB}, {12, "browser", kGB}}, "browser", kGB},
        {"equal sums: the first in lower-case order", {{20, "zeta", kGB}, {21, "Alpha", kGB}}, "Alpha", kGB},
        {"nameless and empty entries", {{30, "", 4 * kGB}, {31, "idle", 0}}, "", 0},
    };
    for (const Case& c : cases) {
        // 7 stands for this process: "player" has that id and is skipped although its 8 GB is the
        // largest entry.
        const TopProcessSample biggest = BiggestOtherProgram(c.entries, 7);
        EXPECT_EQ(biggest.name, c.name) << c.what;
        EXPECT_EQ(biggest.bytes, c.bytes) << c.what;
    }
}

TEST(RamScan, ARunningProcessIsListedWithItsMemory) {
    pid_t child = 0;
    // argv needs writable char pointers, so the strings are arrays and not literals.
    char program[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {program, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
    bool found = false;
    // The checks in this loop are EXPECT, not ASSERT: a failure must still reach the kill and
    // waitpid below, or the child would be left running.
    for (const ProcessMemoryEntry& entry : ListProcessMemory()) {
        if (entry.processId != static_cast<uint32_t>(child)) continue;
        found = true;
        EXPECT_EQ(entry.name, "sleep");
        EXPECT_GT(entry.workingSetBytes, 0u);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(found);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The name may be empty at first, so it is polled every 10 ms for up to 20 seconds.
    while (RamScanTopProcess().name.empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(RamScanTopProcess().name.empty()) << "some other program runs beside the test";
}

}  // namespace
