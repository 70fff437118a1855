// The test main's rule for skipped cases, seen from outside: this program runs
// itself on one probe case that skips with a given reason, with and without
// CI set, and reads the exit status ctest would see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kProbeReason = "DOVRANE_SKIP_PROBE_REASON";

TEST(CiSkipProbe, SkipsWithTheReasonItIsGiven) {
    const char* reason = std::getenv(kProbeReason);
    if (reason == nullptr) GTEST_SKIP() << "runs only as the child of CiSkipRule";
    GTEST_SKIP() << reason;
}

int ProbeStatus(const std::string& reason, std::optional<std::string> ci) {
    testsupport::ScopedEnv probe(kProbeReason, reason);
    testsupport::ScopedEnv under_ci("CI", std::move(ci));
    return testsupport::RunCollectingErrors({"/proc/self/exe", "--gtest_filter=CiSkipProbe.*"}).exit_code;
}

// 77 is reported by ctest as skipped; 1 fails the run.
TEST(CiSkipRule, ACaseSkippedForWhatTheMachineLacksFailsOnlyUnderCi) {
    struct Case {
        const char* reason;
        std::optional<std::string> ci;
        int status;
    };
    const Case cases[] = {
        {"needs a display (run under xvfb-run)", "1", 1},
        {"needs xdotool", "true", 1},
        {"needs a display (run under xvfb-run)", std::nullopt, 77},
        {"needs a display (run under xvfb-run)", "0", 77},
        {"needs xdotool", "false", 77},
        {"becoming a second account needs root", "1", 77},
        {"checked on Flow", "1", 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeStatus(c.reason, c.ci), c.status) << c.reason << ", CI=" << c.ci.value_or("(unset)");
}

}  // namespace
