#include "tests/support/small_filesystem.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

#include "tests/support/own_namespace.h"

namespace testsupport {

namespace {

constexpr const char* kFillerName = ".filler";
// Set when the program was started again inside a user namespace of its own.
constexpr const char* kEnteredMark = "DOVRANE_IN_OWN_USER_NAMESPACE";

// Once per process: a mount namespace of its own whose mounts never travel
// back to the machine's.
bool OwnMountNamespace(std::string& problem) {
    static int outcome = -1;
    static std::string reason;
    if (outcome < 0) {
        outcome = 0;
        const std::string refusal = EnterOwnNamespaces(CLONE_NEWNS);
        if (!refusal.empty()) {
            reason = "no mount namespace of our own (" + refusal + ")";
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason = std::string("making / private: ") + std::strerror(errno);
        } else {
            outcome = 1;
        }
    }
    problem = reason;
    return outcome == 1;
}

std::set<std::string>& SuitesThatMount() {
    static std::set<std::string> suites;
    return suites;
}

// True when any of the ':'-separated patterns matches `name`.
bool AnyPatternMatches(const std::string& patterns, const std::string& name) {
    size_t start = 0;
    while (start <= patterns.size()) {
        const size_t end = std::min(patterns.find(':', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (!pattern.empty() && ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

// GoogleTest's reading of --gtest_filter: positive patterns, then after "-"
// the negative ones; no positive pattern means every case.
bool FilterChooses(const std::string& filter, const std::string& name) {
    const size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    return AnyPatternMatches(positive.empty() ? "*" : positive, name) && !AnyPatternMatches(negative, name);
}

bool ChosenCaseMounts(const testing::UnitTest& run, const std::string& filter) {
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *run.GetTestSuite(s);
        const std::string name = suite.name();
        if (SuitesThatMount().count(name.substr(name.rfind('/') + 1)) == 0) continue;
        for (int t = 0; t < suite.total_test_count(); ++t)
            if (FilterChooses(filter, name + "." + suite.GetTestInfo(t)->name())) return true;
    }
    return false;
}

}  // namespace

bool MakesSmallFilesystems(const char* suite) {
    SuitesThatMount().insert(suite);
    return true;
}

void EnterMountNamespaceForChosenSuites(char** argv) {
    if (!ChosenCaseMounts(*testing::UnitTest::GetInstance(), GTEST_FLAG_GET(filter))) return;
    std::string problem;  // a case that then lacks its file system says why
    if (OwnMountNamespace(problem) || std::getenv(kEnteredMark) != nullptr) return;
    // Threads started by a shared library's constructor (log4cplus starts its
    // pool as it loads) keep this process out of a user namespace, so the
    // program starts again, as the same process, inside one: unshare(1)
    // enters it with one thread and runs the program there.
    std::error_code unknown;
    std::string program = std::filesystem::read_symlink("/proc/self/exe", unknown).string();
    if (unknown) return;
    ::setenv(kEnteredMark, "1", 1);
    std::vector<char*> command = {
        const_cast<char*>("unshare"), const_cast<char*>("--user"), const_cast<char*>("--map-root-user"),
        const_cast<char*>("--mount"), const_cast<char*>("--"),     program.data()};
    for (char** word = argv + 1; *word != nullptr; ++word) command.push_back(*word);
    command.push_back(nullptr);
    ::execvp("unshare", command.data());
    ::unsetenv(kEnteredMark);  // no unshare(1) here: the cases skip with the reason
}

SmallFilesystem::SmallFilesystem(uint64_t bytes) {
    // Random letters after a letter, as TempDir's: never a version token.
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrane-small-fsXXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        problem_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    Mount(bytes);
}

SmallFilesystem::SmallFilesystem(uint64_t bytes, const std::filesystem::path& folder) : path_(folder) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        problem_ = "making " + folder.string() + ": " + failed.message();
        return;
    }
    Mount(bytes);
}

void SmallFilesystem::Mount(uint64_t bytes) {
    if (!OwnMountNamespace(problem_)) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        problem_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
}

void SmallFilesystem::FillUp() {
    const std::string filler = (path_ / kFillerName).string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    for (size_t size = block.size(); size > 0;) {
        if (::write(fd, block.data(), size) < 0) size /= 2;  // down to the last byte that fits
    }
    ::close(fd);
}

void SmallFilesystem::MakeRoom() {
    std::error_code ignored;
    std::filesystem::remove(path_ / kFillerName, ignored);
}

}  // namespace testsupport
