// The test hooks: what each environment variable of a test run asks for, that
// a test program's main takes them before its cases run, and that the
// readers below see what was set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/network_category.h"
#include "platform/test_hooks.h"
#include "tests/support/environment_test_hooks.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::ParseAllocationRefusalPeriod;
using testsupport::ParseNoteCopyDelayMs;
using testsupport::ParseProbeDelayMs;

// A null value stands for a variable that is not set, which is what getenv returns then.
struct NumberCase {
    const char* value;
    int32_t expected;
};

TEST(EnvironmentTestHooks, EachVariableIsReadByItsOwnRule) {
    // This reading is lenient: leading white space and a sign are accepted and text after the
    // digits is ignored, so "  +12xyz" gives 12. Results below 2 become 0, and a number too large
    // for 32 bits stops at 2147483647. In "- 5" the space parts the sign from the digits, so no
    // number is found.
    const NumberCase refusal[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"1", 0},
        {"-3", 0},
        {"abc", 0},
        {"2", 2},
        {"  +12xyz", 12},
        {"\t7", 7},
        {"- 5", 0},
        {"99999999999", 2147483647},
    };
    for (const NumberCase& c : refusal)
        EXPECT_EQ(ParseAllocationRefusalPeriod(c.value), c.expected) << "refusal " << (c.value ? c.value : "(unset)");
    // Read as leniently as the period above, but held between 0 and 5000: "9000" gives 5000, "-20"
    // gives 0 and " 40ms" gives 40.
    const NumberCase note_delay[] = {
        {nullptr, 0}, {"", 0}, {"250", 250}, {"9000", 5000}, {"-20", 0}, {"abc", 0}, {" 40ms", 40}, {"-99999999999", 0},
    };
    for (const NumberCase& c : note_delay)
        EXPECT_EQ(ParseNoteCopyDelayMs(c.value), c.expected) << "note delay " << (c.value ? c.value : "(unset)");
    // The strict rule: the whole text must be digits, so a unit, a sign or a leading space gives 0
    // instead of a partial number. Larger values stop at 60000, even those too long for a 64-bit
    // integer.
    const NumberCase probe_delay[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"250", 250},
        {"60000", 60000},
        {"60001", 60000},
        {"99999999999999999999", 60000},
        {"12ms", 0},
        {"-5", 0},
        {" 5", 0},
        {"+5", 0},
    };
    for (const NumberCase& c : probe_delay)
        EXPECT_EQ(ParseProbeDelayMs(c.value), c.expected) << "probe delay " << (c.value ? c.value : "(unset)");
    // Case and surrounding white space do not matter, but the word must match as a whole: a space
    // inside it or an extra letter gives 0, the unknown category.
    const struct {
        const char* text;
        int category;
    } profiles[] = {{"public", 1}, {" Private\n", 2}, {"\tDOMAIN ", 3}, {"", 0},
                    {"   ", 0},    {"pub lic", 0},    {"publicx", 0}};
    for (const auto& c : profiles)
        EXPECT_EQ(testsupport::ParseNetworkProfile(c.text), c.category) << "'" << c.text << "'";
    EXPECT_EQ(testsupport::ParseReviewExportWorkers("3"), 3);
    for (const char* ignored : {"0", "3x", "", " 3", "-1"})
        EXPECT_EQ(testsupport::ParseReviewExportWorkers(ignored), 0) << '"' << ignored << '"';
}

// The argument is a whole environment entry, NAME=value. The name must match up to the equals
// sign, so a longer name with the same beginning is not a hook, while an empty value still names
// one.
TEST(EnvironmentTestHooks, OnlyTheHooksOwnNamesCount) {
    EXPECT_TRUE(testsupport::NamesTestHook("DOVRANE_TEST_PROBE_DELAY_MS=2500"));
    EXPECT_TRUE(testsupport::NamesTestHook("QJ_TEST_REFUSE_ALLOCATIONS="));
    EXPECT_TRUE(testsupport::NamesTestHook("DOVRANE_TEST_RAM_BUDGET_GB=2")) << "a pinned budget starts the test build";
    EXPECT_FALSE(testsupport::NamesTestHook("DOVRANE_TEST_SAMPLES=/tmp/samples")) << "the samples folder is no hook";
    EXPECT_FALSE(testsupport::NamesTestHook("DOVRANE_TEST_PROBE_DELAY_MS_X=1"));
}

// Runs only in the child the next test starts with the variables set.
TEST(TestHooksChild, DISABLED_SeesTheHooksOfItsStart) {
    const char* expected = std::getenv("EXPECTED_HOOKS");
    // Fatal, because comparing a std::string with a null pointer below would be undefined.
    ASSERT_NE(expected, nullptr);
    const TestHooks& hooks = ActiveTestHooks();
    // Nine fields joined by single spaces, in the order the parent's expected strings use. An
    // empty script and an empty key file leave three spaces in a row, as in "none   0".
    const std::string seen =
        std::to_string(hooks.allocation_refusal_period) + " " + std::to_string(hooks.note_copy_delay_ms) + " " +
        std::to_string(hooks.probe_delay_ms) + " " + std::to_string(NetworkCategoryNow()) + " " +
        std::to_string(hooks.review_export_workers) + " " + (hooks.remote_guest_stream ? "stream" : "none") + " " +
        hooks.proxy_upload_script + " " + hooks.update_key_file + " " + std::to_string(hooks.memory_budget_bytes);
    EXPECT_EQ(seen, expected);
}

// Hooks are taken at program start, so each case starts this same test program again with its own
// environment and lets the disabled child test compare. The child's exit status carries the
// verdict back.
TEST(TestHooks, ATestProgramTakesThemFromItsEnvironmentAtStart) {
    struct Case {
        std::vector<std::string> environment;
        const char* expected;
    };
    // The first case sets every hook: 9000 is cut to 5000, "Public" becomes category 1 and 2 GB
    // becomes 2 * 1024^3 = 2147483648 bytes. The second gives values the hooks do not take, such
    // as a period of 1 or a budget of 0.5, and expects the same result as the third, which sets
    // nothing.
    const Case cases[] = {
        {{"QJ_TEST_REFUSE_ALLOCATIONS=3", "DOVRANE_TEST_NOTE_COPY_DELAY_MS=9000", "DOVRANE_TEST_PROBE_DELAY_MS=250",
          "DOVRANE_TEST_NETWORK_PROFILE=Public", "DOVRANE_TEST_REVIEW_EXPORT_WORKERS=2",
          "DOVRANE_TEST_REMOTE_GUEST_STREAM=1", "DOVRANE_TEST_PROXY_UPLOAD_SCRIPT=/opt/up.py",
          "DOVRANE_TEST_UPDATE_KEY_FILE=/tmp/key.pub", "DOVRANE_TEST_RAM_BUDGET_GB=2"},
         "3 5000 250 1 2 stream /opt/up.py /tmp/key.pub 2147483648"},
        {{"QJ_TEST_REFUSE_ALLOCATIONS=1", "DOVRANE_TEST_NOTE_COPY_DELAY_MS=abc", "DOVRANE_TEST_REMOTE_GUEST_STREAM=yes",
          "DOVRANE_TEST_RAM_BUDGET_GB=0.5"},
         "0 0 0 0 0 none   0"},
        {{}, "0 0 0 0 0 none   0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command{"env"};
        // Hooks inherited from the surrounding run are unset first, so that a case sees its own
        // values alone. GTEST_OUTPUT goes too, or the child would write its report where the
        // parent's is meant to go.
        for (const char* name : {testsupport::kRefuseAllocationsVariable, testsupport::kNoteCopyDelayVariable,
                                 testsupport::kProbeDelayVariable, testsupport::kNetworkProfileVariable,
                                 testsupport::kReviewExportWorkersVariable, testsupport::kRemoteGuestStreamVariable,
                                 testsupport::kProxyUploadScriptVariable, testsupport::kUpdateKeyFileVariable,
                                 testsupport::kMemoryBudgetVariable, "GTEST_OUTPUT"})
            command.insert(command.end(), {"-u", name});
        command.insert(command.end(), c.environment.begin(), c.environment.end());
        // The link is resolved here, in the parent: passed on as it is, /proc/self/exe would name
        // the env program by the time it is opened.
        command.insert(command.end(), {std::string("EXPECTED_HOOKS=") + c.expected,
                                       std::filesystem::read_symlink("/proc/self/exe").string(),
                                       "--gtest_filter=TestHooksChild.*", "--gtest_also_run_disabled_tests"});
        EXPECT_EQ(testsupport::RunProgram(command), 0) << c.expected;
    }
}

TEST(TestHooks, TheNetworkCategoryIsUnknownUnlessATestNamesOne) {
    // The hooks are shared by the whole process, so the ones in force are put back at the end. The
    // checks between are EXPECT, which carry on after a failure and so reach that last line.
    const TestHooks before = ActiveTestHooks();
    SetTestHooks(TestHooks{});
    EXPECT_EQ(NetworkCategoryNow(), 0);
    TestHooks named;
    named.network_profile = 3;
    SetTestHooks(named);
    EXPECT_EQ(NetworkCategoryNow(), 3);
    SetTestHooks(before);
}

}  // namespace
