// The test main's rule for skipped cases, seen from outside: this program runs
// itself on one probe case that skips with a given kind and reason, with and
// without CI set, and reads the exit status ctest would see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

constexpr const char* kProbeReason = "DOVRANE_SKIP_PROBE_REASON";
constexpr const char* kProbeKind = "DOVRANE_SKIP_PROBE_KIND";

enum class ProbeKind { kMissing, kByDesign, kUnmarked };

TEST(CiSkipProbe, SkipsWithTheKindAndReasonItIsGiven) {
    const char* reason = std::getenv(kProbeReason);
    const char* kind = std::getenv(kProbeKind);
    if (reason == nullptr || kind == nullptr) SKIP_BY_DESIGN() << "runs only as the child of CiSkipRule";
    const std::string kind_name = kind;
    if (kind_name == "by design") SKIP_BY_DESIGN() << reason;
    if (kind_name == "missing") SKIP_MISSING() << reason;
    GTEST_SKIP() << reason;
}

int ProbeStatus(ProbeKind kind, const std::string& reason, std::optional<std::string> ci) {
    const char* kind_name = kind == ProbeKind::kMissing    ? "missing"
                            : kind == ProbeKind::kByDesign ? "by design"
                                                           : "none";
    testsupport::ScopedEnv probe(kProbeReason, reason);
    testsupport::ScopedEnv probe_kind(kProbeKind, std::string(kind_name));
    testsupport::ScopedEnv under_ci("CI", std::move(ci));
    return testsupport::RunCollectingErrors({"/proc/self/exe", "--gtest_filter=CiSkipProbe.*"}).exit_code;
}

// 77 is reported by ctest as skipped; 1 fails the run. The words of the
// reason never matter: "root" or "checked on" in a missing skip does not let
// it pass, and a by-design skip that says "needs" does not fail.
TEST(CiSkipRule, ACaseSkippedForWhatTheMachineLacksFailsOnlyUnderCi) {
    struct Case {
        ProbeKind kind;
        const char* reason;
        std::optional<std::string> ci;
        int status;
    };
    const Case cases[] = {
        {ProbeKind::kMissing, "needs a display (run under xvfb-run)", "1", 1},
        {ProbeKind::kMissing, "no OpenGL context with BPTC", "true", 1},
        {ProbeKind::kMissing, "becoming a second account needs root", "1", 1},
        {ProbeKind::kMissing, "sessions need a private network: no user namespaces", "1", 1},
        {ProbeKind::kMissing, "needs a display (run under xvfb-run)", std::nullopt, 77},
        {ProbeKind::kMissing, "needs a display (run under xvfb-run)", "0", 77},
        {ProbeKind::kMissing, "needs xdotool", "false", 77},
        {ProbeKind::kByDesign, "checked on Flow", "1", 77},
        {ProbeKind::kByDesign, "needs two processors", "1", 77},
        {ProbeKind::kUnmarked, "checked on Flow", "1", 1},
        {ProbeKind::kUnmarked, "checked on Flow", std::nullopt, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeStatus(c.kind, c.reason, c.ci), c.status)
            << c.reason << " (kind " << static_cast<int>(c.kind) << "), CI=" << c.ci.value_or("(unset)");
}

}  // namespace
