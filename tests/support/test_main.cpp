// The main of every test program. A program whose cases all skipped ends with
// kAllSkippedStatus, which its ctest entries report as skipped rather than
// passed. Built with DOVRANE_SKIPS_FAIL_UNDER_CI (the end-to-end program), a
// run under CI (CI set, not "0" or "false") fails on any skipped case: each
// skip there stands for a display, a tool or a device the machine lacks, and
// CI must run every case.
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

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status != 0) return status;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
#ifdef DOVRANE_SKIPS_FAIL_UNDER_CI
    if (run.skipped_test_count() > 0 && UnderCi()) {
        std::fprintf(stderr, "%d case(s) skipped under CI: each needs a display, tool or device this machine lacks\n",
                     run.skipped_test_count());
        return 1;
    }
#endif
    if (run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) return kAllSkippedStatus;
    return status;
}
