#include "platform/crash_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

int g_flush_marker_fd = -1;
void WriteFlushMarker() { [[maybe_unused]] ssize_t n = ::write(g_flush_marker_fd, "flushed", 7); }

std::vector<std::filesystem::path> ReportsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) == 0 && name.ends_with(".txt")) reports.push_back(entry.path());
    }
    return reports;
}

// Forks a child that installs the handler and then runs `crash`; returns the
// child's wait status.
int RunCrashingChild(const std::filesystem::path& crash_folder, void (*crash)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        std::string error;
        if (!InstallFatalSignalHandlers(crash_folder.string(), "1.0.0630", WriteFlushMarker, error)) ::_exit(90);
        crash();
        ::_exit(91);  // the crash did not happen
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(CrashHandler, ChildThatCrashesLeavesAReportAndDiesOfItsSignal) {
    struct Case {
        const char* label;
        void (*crash)();
        int signal_number;
        const char* signal_line;
    };
    const Case cases[] = {
        {"raised SIGSEGV", [] { std::raise(SIGSEGV); }, SIGSEGV, "signal: 11 (SIGSEGV)"},
        {"real null write", [] { *static_cast<volatile int*>(nullptr) = 1; }, SIGSEGV, "signal: 11 (SIGSEGV)"},
        {"abort", [] { std::abort(); }, SIGABRT, "signal: 6 (SIGABRT)"},
        {"raised SIGFPE", [] { std::raise(SIGFPE); }, SIGFPE, "signal: 8 (SIGFPE)"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir temp;
        const auto crash_folder = temp / "crashes";
        const auto marker = temp / "flush";
        g_flush_marker_fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);

        const int status = RunCrashingChild(crash_folder, c.crash);
        ::close(g_flush_marker_fd);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.label << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal_number) << c.label;

        const auto reports = ReportsIn(crash_folder);
        ASSERT_EQ(reports.size(), 1u) << c.label;
        const std::string report = testsupport::ReadWholeFile(reports[0]);
        EXPECT_EQ(report.rfind("Dovrane Review crash report\nversion: 1.0.0630\n", 0), 0u) << c.label << report;
        EXPECT_NE(report.find(c.signal_line), std::string::npos) << c.label << report;
        EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << c.label;
        EXPECT_GT(report.size(), report.find("backtrace:\n") + 11) << c.label << ": the backtrace is empty";

        struct stat info {};
        ASSERT_EQ(::stat(reports[0].c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.label;
        ASSERT_EQ(::stat(crash_folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.label;
        EXPECT_EQ(testsupport::ReadWholeFile(marker), "flushed") << c.label;
    }
}

TEST(CrashHandler, KeepsOnlyTheNewestReports) {
    testsupport::TempDir temp;
    const auto crash_folder = temp / "crashes";
    std::filesystem::create_directory(crash_folder);
    ::chmod(crash_folder.c_str(), 0700);
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < 6; ++i) {  // crash-old0 is the oldest
        const auto path = crash_folder / ("crash-old" + std::to_string(i) + ".txt");
        testsupport::WriteWholeFile(path, "old");
        std::filesystem::last_write_time(path, now - std::chrono::hours(10 - i));
    }
    testsupport::WriteWholeFile(crash_folder / "notes.txt", "not a report");

    const int status = RunCrashingChild(crash_folder, [] { std::raise(SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReportsIn(crash_folder).size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(crash_folder / "crash-old0.txt"));
    EXPECT_FALSE(std::filesystem::exists(crash_folder / "crash-old1.txt"));
    EXPECT_TRUE(std::filesystem::exists(crash_folder / "crash-old5.txt"));
    EXPECT_TRUE(std::filesystem::exists(crash_folder / "notes.txt"));
}

}  // namespace
