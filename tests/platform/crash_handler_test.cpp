/*
 * Checks what the fatal signal handlers leave behind by crashing forked children and reading the
 * results from the parent. RunCrashingChild installs the handlers in the child alone, so the test
 * process keeps its own, and hands back the wait status; the parent then looks at the report, the
 * log and the flush marker under a temporary home. A test must set g_flush_marker_fd before the
 * fork, because the child gets a copy of what the parent held at that moment.
 */
#include "platform/crash_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

int g_flush_marker_fd = -1;
void WriteFlushMarker() { [[maybe_unused]] ssize_t n = ::write(g_flush_marker_fd, "flushed", 7); }

// The order is whatever the directory gives, so callers take reports[0] only after asserting that
// there is exactly one.
std::vector<std::filesystem::path> ReportsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) == 0) reports.push_back(entry.path());
    }
    return reports;
}

// Puts a space before every byte, so "AB" becomes " 41 42" and a match starts on a whole byte. The
// unsigned char keeps c >> 4 within 0 to 15 for bytes from 0x80 up.
std::string Hex(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
        const char digits[] = "0123456789abcdef";
        hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 0xf];
    }
    return hex;
}

// Forks a child that installs the handler and then runs `crash`; returns the
// child's wait status.
int RunCrashingChild(const std::filesystem::path& home, void (*crash)(), const std::string& version = "1.0.0630") {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        CrashHandlerSetup setup;
        setup.crash_folder = (home / "crashes").string();
        setup.debug_log_path = (home / "player_debug.log").string();
        setup.version = version;
        setup.flush = WriteFlushMarker;
        std::string error;
        // 90 and 91 are neither the 3 nor the signals a case expects, so a failed install or a
        // crash that never came shows up in the status. _exit also skips the exit handlers and
        // stdio buffers copied from the parent.
        if (!InstallFatalSignalHandlers(setup, error)) ::_exit(90);
        crash();
        ::_exit(91);  // the crash did not happen
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// 16-byte aligned so each secret fills whole lines of the stack window.
struct alignas(16) StackSecrets {
    char shown[32]{};
    char kept_out[32]{};
};

// Writes a text into the stack window byte by byte from the program's
// read-only data, so no unoptimised copy of it lands elsewhere on the stack.
void WriteSecret(volatile char* into, const char* text) {
    // Stops at the text's end, not the buffer's: both texts are 31 characters for 32-byte fields,
    // whose last byte stays zero.
    for (std::size_t i = 0; text[i] != '\0'; ++i) into[i] = text[i];
}

// Kept out of line so that the fault happens in a deeper frame and the caller's secrets lie above
// the stack pointer, where the stack window is expected to show them.
[[gnu::noinline]] void CrashBelow(volatile StackSecrets* secrets) {
    (void)secrets->shown[0];
    *static_cast<volatile int*>(nullptr) = 1;
}

void CrashWithSecretsOnTheStack() {
    volatile StackSecrets secrets;
    // Registered before the text is written, so the secret is at no moment on the stack without
    // being excluded.
    ExcludeFromDumps(const_cast<char*>(secrets.kept_out), sizeof(secrets.kept_out));
    WriteSecret(secrets.shown, "visible-stack-text-0123456789ab");
    WriteSecret(secrets.kept_out, "token-kept-out-of-reports-XYZ12");
    CrashBelow(&secrets);
}

TEST(CrashHandler, CrashLeavesAPrivateReportAndALogLine) {
    struct Case {
        const char* label;
        void (*crash)();
        int signal_number;  // 0: ends with status 3
        const char* reason_line;
    };
// The uncaught exception's case throws out of a noexcept function on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
    const Case cases[] = {
        {"null write", CrashWithSecretsOnTheStack, SIGSEGV, "signal: 11 (SIGSEGV)"},
        {"raised SIGFPE", [] { std::raise(SIGFPE); }, SIGFPE, "signal: 8 (SIGFPE)"},
        {"abort", [] { std::abort(); }, 0, "reason: abort()"},
        {"uncaught exception", []() noexcept { throw std::runtime_error("boom"); }, 0,
         "reason: std::terminate (uncaught exception)"},
    };
#pragma GCC diagnostic pop
    for (const Case& c : cases) {
        testsupport::TempDir home;
        const auto marker = home / "flush";
        g_flush_marker_fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const int status = RunCrashingChild(home.Path(), c.crash);
        ::close(g_flush_marker_fd);
        // Real signals must still kill the child with the same signal, while abort() and
        // std::terminate come out as a plain exit with status 3 rather than as SIGABRT.
        if (c.signal_number != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.label << ": status " << status;
            EXPECT_EQ(WTERMSIG(status), c.signal_number) << c.label;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << c.label << ": status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 3) << c.label;
        }

        const auto reports = ReportsIn(home / "crashes");
        ASSERT_EQ(reports.size(), 1u) << c.label;
        EXPECT_TRUE(reports[0].filename().string().ends_with("-1.0.0630.dmp")) << reports[0];
        const std::string report = testsupport::ReadWholeFile(reports[0]);
        EXPECT_EQ(report.rfind("Dovrane Review crash report\nversion: 1.0.0630\n", 0), 0u) << c.label << report;
        EXPECT_NE(report.find(c.reason_line), std::string::npos) << c.label << report;
        for (const char* part : {"registers:\n  rip 0x", "backtrace:\n", "stack:\n", "maps:\n"})
            EXPECT_NE(report.find(part), std::string::npos) << c.label << ": " << part;

        struct stat info {};
        ASSERT_EQ(::stat(reports[0].c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.label;
        const std::string log = testsupport::ReadWholeFile(home / "player_debug.log");
        EXPECT_EQ(log.rfind("[Crash] ", 0), 0u) << c.label << log;
        EXPECT_NE(log.find("crash report written to " + reports[0].string()), std::string::npos) << c.label << log;
        // Equality also shows that the flush ran once: a second one would leave "flushedflushed".
        EXPECT_EQ(testsupport::ReadWholeFile(marker), "flushed") << c.label;

        if (c.crash == CrashWithSecretsOnTheStack) {
            // Sixteen characters is as much as one line of the window holds; a longer text would
            // be broken by the line's end and never match.
            EXPECT_NE(report.find(Hex("visible-stack-te")), std::string::npos)
                << "the stack window shows nothing" << report.substr(report.find("registers:"), 3000);
            EXPECT_EQ(report.find(Hex("token-kept")), std::string::npos) << report.substr(report.find("stack:"), 2000);
            // Without this check, the secret's absence could also mean that the window ended
            // before reaching it.
            EXPECT_NE(report.find(" excluded\n"), std::string::npos);
        }
    }
}

// "crash-" + the UTC time + "-" + the version with unsafe bytes made '_'
// ("unknown" for none) + ".dmp", so names sort by time.
TEST(CrashHandler, AReportIsNamedByTheTimeAndTheSafeVersion) {
    const std::pair<const char*, const char*> cases[] = {{"1.0/beta 2", "1.0_beta_2"}, {"", "unknown"}};
    // With -1 the marker's write fails and is ignored; this test looks at the name alone.
    g_flush_marker_fd = -1;
    for (const auto& [version, safe] : cases) {
        testsupport::TempDir home;
        const int64_t before = static_cast<int64_t>(std::time(nullptr));
        RunCrashingChild(
            home.Path(), [] { std::raise(SIGFPE); }, version);
        const int64_t after = static_cast<int64_t>(std::time(nullptr));
        const auto reports = ReportsIn(home / "crashes");
        ASSERT_EQ(reports.size(), 1u) << version;
        const std::string name = reports[0].filename().string();
        bool matched = false;
        // The clock may tick between the two readings, so a name from any second between them
        // counts: readings of 100 and 101 try both.
        for (int64_t second = before; second <= after; ++second) {
            char stamp[16];
            FormatUtcStamp(second, stamp, sizeof(stamp));
            matched |= name == std::string("crash-") + stamp + "-" + safe + ".dmp";
        }
        EXPECT_TRUE(matched) << name;
    }
}

TEST(CrashHandler, KeepsOnlyTheNewestReportsByName) {
    testsupport::TempDir home;
    const auto crashes = home / "crashes";
    std::filesystem::create_directory(crashes);
    ::chmod(crashes.c_str(), 0700);
    // Seven reports dated 20200101 to 20200107. Five of them stay beside the new one, so 01 and 02
    // go and 03 is the oldest left.
    for (int i = 0; i < 7; ++i)
        testsupport::WriteWholeFile(crashes / ("crash-2020010" + std::to_string(i + 1) + "-000000-x.dmp"), "old");
    // Lacks the "crash-" prefix, so it must neither be pruned nor take one of the five places.
    testsupport::WriteWholeFile(crashes / "send_log_offered.txt", "crash-20200101-000000-x.dmp\n");

    const int status = RunCrashingChild(home.Path(), [] { std::raise(SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReportsIn(crashes).size(), 6u) << "the newest five earlier reports and the new one";
    EXPECT_FALSE(std::filesystem::exists(crashes / "crash-20200102-000000-x.dmp"));
    EXPECT_TRUE(std::filesystem::exists(crashes / "crash-20200103-000000-x.dmp"));
    EXPECT_TRUE(std::filesystem::exists(crashes / "send_log_offered.txt"));
}

}  // namespace
