// A crash of the real player leaves one private report without the secrets
// of its environment, and the next start offers it once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::PlayerProcess;

constexpr char kTrackerSecret[] = "kitsu-secret-4f9a1c7e";
constexpr char kStreamToken[] = "eyJhbGciOiJIUzI1NiJ9.stream-host-jwt";

std::vector<std::filesystem::path> Reports(const std::filesystem::path& crashes) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(crashes, error))
        if (entry.path().filename().string().rfind("crash-", 0) == 0) found.push_back(entry.path());
    return found;
}

std::string Hex(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
        hex += ' ';
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 0xf];
    }
    return hex;
}

TEST(CrashReportEndToEnd, SelfCrashLeavesAPrivateSecretFreeReportOfferedOnce) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const auto profile = dir / "profile" / "DovraneReview";
    const auto crashes = profile / "crashes";
    {
        PlayerProcess crashing(dir.Path(), {"--self-crash", "--ipc-port", std::to_string(testsupport::PickFreeLoopbackPort())},
                               {std::string("DOVRANE_TRACKER_KITSU_SECRET=") + kTrackerSecret,
                                std::string("DOVRANE_STREAM_HOST_JWT=") + kStreamToken});
        ASSERT_TRUE(crashing.WaitForExit(120s).has_value()) << crashing.Log();
    }
    const auto reports = Reports(crashes);
    ASSERT_EQ(reports.size(), 1u) << testsupport::ReadWholeFile(dir / "player.log");
    const std::string report = testsupport::ReadWholeFile(reports[0]);
    EXPECT_NE(report.find("signal: 11 (SIGSEGV)"), std::string::npos) << report.substr(0, 400);
    EXPECT_NE(report.find("stack:\n0x"), std::string::npos);
    for (const std::string secret : {kTrackerSecret, kStreamToken}) {
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
        EXPECT_EQ(report.find(Hex(secret.substr(0, 8))), std::string::npos) << secret;
    }
    struct stat info {};
    ASSERT_EQ(::stat(reports[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(crashes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string log = testsupport::ReadWholeFile(profile / "player_debug.log");
    EXPECT_NE(log.find("[Crash] unhandled exception SIGSEGV"), std::string::npos) << log;

    const std::string offer = "[SendLog] the last run closed unexpectedly (" + reports[0].filename().string() + ")";
    for (int run = 0; run < 2; ++run) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        PlayerProcess next(dir.Path(), {"--ipc-port", std::to_string(port)});
        ASSERT_TRUE(next.Connect(port, 60s)) << next.Log();
        AskOk(next, {{"cmd", "quit"}});
        ASSERT_TRUE(next.WaitForExit(60s).has_value());
        EXPECT_EQ(next.Log().find(offer) != std::string::npos, run == 0) << "run " << run << "\n" << next.Log();
    }
}

}  // namespace
