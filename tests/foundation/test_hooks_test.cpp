/*
 * Checks how two environment settings are turned into numbers, and that they are taken once, at
 * process start. The parsers are fed text directly, while the start-up behaviour needs a fresh
 * process: RunChildWith launches this same test binary with chosen variables and a filter for the
 * disabled test, and the parent reads the verdict from the exit code.
 */
#include "foundation/test_hooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>


extern char** environ;

namespace {

TEST(TestHooks, RefusalPeriodValues) {
    struct Case { const char* value; int32_t expected; };
    // Periods below 2 come out as 0. Leading blanks and a plus sign are accepted and digits count
    // up to the first other character, so "  +12xyz" gives 12; a number too big for int32_t is
    // held at 2147483647.
    const Case cases[] = {
        {nullptr, 0}, {"", 0},      {"0", 0},     {"1", 0},          {"-3", 0},
        {"abc", 0},   {"2", 2},     {"3", 3},     {"  +12xyz", 12},  {"\t7", 7},
        {"- 5", 0},   {"99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAllocationRefusalPeriod(c.value), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(TestHooks, NoteCopyDelayValues) {
    struct Case { const char* value; int32_t expected; };
    // Results are held within 0 to 5000: 9000 is cut to 5000 and -20 is raised to 0.
    const Case cases[] = {
        {nullptr, 0}, {"", 0},       {"250", 250},  {"9000", 5000},  {"5000", 5000},
        {"-20", 0},   {"abc", 0},    {"0", 0},      {" 40ms", 40},   {"-99999999999", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseNoteCopyDelayMs(c.value), c.expected) << (c.value ? c.value : "(unset)");
    }
}

// Runs only in the child that the next test starts with the variables set.
TEST(TestHooksChild, DISABLED_ValuesWereReadBeforeMain) {
    const char* expected_period = std::getenv("EXPECTED_REFUSAL_PERIOD");
    const char* expected_delay = std::getenv("EXPECTED_NOTE_COPY_DELAY_MS");
    // Stops here when the parent's variables are absent, because atoi must not be given a null
    // pointer.
    ASSERT_NE(expected_period, nullptr);
    ASSERT_NE(expected_delay, nullptr);
    // A change after start must not count.
    setenv(kRefuseAllocationsVariable, "77", 1);
    setenv(kNoteCopyDelayVariable, "77", 1);
    EXPECT_EQ(AllocationRefusalPeriod(), std::atoi(expected_period));
    EXPECT_EQ(NoteCopyDelayMs(), std::atoi(expected_delay));
}

int RunChildWith(const std::vector<std::string>& extra_environment) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Inherited settings are dropped so that the case with both unset really has neither, and
        // no variable appears twice.
        if (text.rfind(kRefuseAllocationsVariable, 0) == 0 || text.rfind(kNoteCopyDelayVariable, 0) == 0) {
            continue;
        }
        environment.push_back(text);
    }
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    std::vector<char*> envp;
    // These pointers lead into the strings, so environment must be complete by now and must
    // outlive the spawn.
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=TestHooksChild.*";
    // Without this flag the disabled test would be skipped and the child would exit with 0 having
    // checked nothing.
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv = {program.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal has no exit code; it counts as -1, which fails the caller's check
    // for 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TestHooks, VariablesAreReadOnceAtStart) {
    struct Case { std::vector<std::string> environment; };
    const Case cases[] = {
        {{"QJ_TEST_REFUSE_ALLOCATIONS=3", "DOVRANE_TEST_NOTE_COPY_DELAY_MS=9000",
          "EXPECTED_REFUSAL_PERIOD=3", "EXPECTED_NOTE_COPY_DELAY_MS=5000"}},
        {{"QJ_TEST_REFUSE_ALLOCATIONS=1", "DOVRANE_TEST_NOTE_COPY_DELAY_MS=abc",
          "EXPECTED_REFUSAL_PERIOD=0", "EXPECTED_NOTE_COPY_DELAY_MS=0"}},
        {{"EXPECTED_REFUSAL_PERIOD=0", "EXPECTED_NOTE_COPY_DELAY_MS=0"}},  // both unset
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunChildWith(c.environment), 0) << c.environment.back();
    }
}

}  // namespace
