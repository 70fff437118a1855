// The main of every test program. A program whose cases all skipped ends with
// kAllSkippedStatus, which its ctest entries report as skipped rather than
// passed. A run under CI (CI set, not "0" or "false") fails on every case
// skipped for what the machine lacks (tests/support/skip_kind.h), whatever its
// reason says: ctest counts a skipped entry as no failure, and .ci/run makes
// everything the cases need, so it must run every such case. Only a case that
// skips by design (the other kind of a parameterised suite, a child-only
// probe) does not fail the run; a skip with no kind counts as missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/environment_test_hooks.h"
#include "tests/support/skip_kind.h"

namespace {

constexpr int kAllSkippedStatus = 77;  // the entries' SKIP_RETURN_CODE (cmake/GTestSuites.cmake)

bool UnderCi() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    const std::string value = ci;
    return !value.empty() && value != "0" && value != "false";
}

bool SkippedByDesign(const testing::TestResult& result) {
    for (int p = 0; p < result.total_part_count(); ++p) {
        const testing::TestPartResult& part = result.GetTestPartResult(p);
        if (part.skipped() && std::string(part.message()).rfind(testsupport::kSkipByDesignMark, 0) == 0) return true;
    }
    return false;
}

// Skipped cases not marked as skipped by design.
int SkipsForWhatIsMissing(const testing::UnitTest& run) {
    int count = 0;
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestResult& result = *suite.GetTestInfo(t)->result();
            if (result.Skipped() && !SkippedByDesign(result)) ++count;
        }
    }
    return count;
}

// Writes each case's name, as it starts, into the file GoogleTest keeps while
// its run lasts (TEST_PREMATURE_EXIT_FILE), so a launcher that finds the file
// left behind can name the case that ended the program (whole_run.sh). The
// file is only rewritten, never made.
class RunningCaseNote : public testing::EmptyTestEventListener {
public:
    explicit RunningCaseNote(std::string path) : path_(std::move(path)) {}

    // GoogleTest has made the file by now. A test program a case starts as a
    // child would make and remove the same one, hiding this program's end.
    void OnTestProgramStart(const testing::UnitTest&) override { ::unsetenv("TEST_PREMATURE_EXIT_FILE"); }

    void OnTestStart(const testing::TestInfo& test) override {
        const int file = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (file < 0) return;
        const std::string name = std::string(test.test_suite_name()) + "." + test.name() + "\n";
        [[maybe_unused]] const ssize_t written = ::write(file, name.data(), name.size());
        ::close(file);
    }

private:
    std::string path_;
};

void NoteRunningCases() {
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    if (path == nullptr || *path == '\0') return;
    testing::UnitTest::GetInstance()->listeners().Append(new RunningCaseNote(path));
}

}  // namespace

// Test programs live elsewhere in the build than the player, so they name the
// build's image module. Weak: a program that reads no pictures leaves the
// loader out and this call with it.
namespace detail {
void UseImageModuleFileForTest(const std::string& path) __attribute__((weak));
}  // namespace detail

// A program ends as the player's close ends it: the one-job workers that have
// finished are joined (foundation/owned_threads.h). Weak: a program below
// the foundation library has none.
int32_t JoinOwnedThreadsAtClose(std::chrono::milliseconds limit) __attribute__((weak));

// A program with cases that mount small file systems enters its mount
// namespace here, before any case runs (tests/support/small_filesystem.h).
// Weak: only such a program links it.
namespace testsupport {
void EnterMountNamespaceForChosenSuites(char** argv) __attribute__((weak));
}  // namespace testsupport

int main(int argc, char** argv) {
    // Before any case starts a thread that reads them.
    SetTestHooks(testsupport::TestHooksFromEnvironment());
    std::vector<char*> given(argv, argv + argc + 1);  // GoogleTest takes its flags out of argv
    testing::InitGoogleTest(&argc, argv);
    if (testsupport::EnterMountNamespaceForChosenSuites) testsupport::EnterMountNamespaceForChosenSuites(given.data());
    if (detail::UseImageModuleFileForTest) detail::UseImageModuleFileForTest(DOVRANE_IMAGE_MODULE_FILE);
    NoteRunningCases();
    const int status = RUN_ALL_TESTS();
    if (JoinOwnedThreadsAtClose) JoinOwnedThreadsAtClose(std::chrono::seconds(10));
    if (status != 0) return status;
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (const int missing = UnderCi() ? SkipsForWhatIsMissing(run) : 0; missing > 0) {
        std::fprintf(stderr,
                     "%d case(s) skipped under CI for what this machine lacks (a tool, device or permission .ci/run "
                     "must make)\n",
                     missing);
        return 1;
    }
    if (run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) return kAllSkippedStatus;
    return status;
}
