// The main of every test program. A program whose cases all skipped ends with
// kAllSkippedStatus, which its ctest entries report as skipped rather than
// passed. A run under CI (CI set, not "0" or "false") fails on a case skipped
// for what the machine lacks (its reason says it "needs" a display, a tool or
// a device), in the drawing unit tests as in the end-to-end ones: ctest counts
// a skipped entry as no failure, and CI installs everything, so it must run
// every such case. A case that skips by design (one kind of a parameterised
// suite checked on the other) or for root, which installing cannot give, does
// not fail the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kAllSkippedStatus = 77;  // the entries' SKIP_RETURN_CODE (cmake/GTestSuites.cmake)

bool UnderCi() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    const std::string value = ci;
    return !value.empty() && value != "0" && value != "false";
}

// Skipped cases whose reason names something the machine lacks.
int SkipsForWhatIsMissing(const testing::UnitTest& run) {
    int count = 0;
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestResult& result = *suite.GetTestInfo(t)->result();
            if (!result.Skipped()) continue;
            for (int p = 0; p < result.total_part_count(); ++p) {
                const std::string reason = result.GetTestPartResult(p).message();
                if (reason.find("needs") != std::string::npos && reason.find("root") == std::string::npos) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

}  // namespace

// Test programs live elsewhere in the build than the player, so they name the
// build's image module. Weak: a program that reads no pictures leaves the
// loader out and this call with it.
namespace detail {
void UseImageModuleFileForTest(const std::string& path) __attribute__((weak));
}  // namespace detail

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (detail::UseImageModuleFileForTest) detail::UseImageModuleFileForTest(DOVRANE_IMAGE_MODULE_FILE);
    const int status = RUN_ALL_TESTS();
    if (status != 0) return status;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (const int missing = UnderCi() ? SkipsForWhatIsMissing(run) : 0; missing > 0) {
        std::fprintf(stderr, "%d case(s) skipped under CI: each needs a display, tool or device this machine lacks\n",
                     missing);
        return 1;
    }
    if (run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) return kAllSkippedStatus;
    return status;
}
