// A crash of the real player leaves one private report without the secrets
// of its environment, and the next start offers it once in the send-log
// window, whose Send (a real click; a scripted one is refused) uploads it to
// a support service on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::PlayerProcess;

constexpr char kTrackerSecret[] = "kitsu-secret-4f9a1c7e";
constexpr char kStreamToken[] = "eyJhbGciOiJIUzI1NiJ9.stream-host-jwt";
// The result line the send-log window writes for the crash report sent in the first run.
constexpr char kSentLine[] = "1 request(s): sent (HTTP 201) VK-E2E42";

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

// The support route: answers 201 with a report id and keeps the parts it got.
class SupportService {
public:
    SupportService() {
        server_.Post("/api/v1/support/logs", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            for (const auto& [name, part] : request.files) parts_[name] = part.content;
            response.status = 201;
            response.set_content(R"({"id":"VK-E2E42"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SupportService() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/support/logs"; }
    std::map<std::string, std::string> Parts() {
        std::lock_guard lock(mutex_);
        return parts_;
    }

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::map<std::string, std::string> parts_;
    int port_ = 0;
    std::thread thread_;
};

nlohmann::json SendLogState(PlayerProcess& player, nlohmann::json request = {{"cmd", "send-log"}}) {
    return AskOk(player, request)["send_log"];
}

// Waits for a frame that drew the window, then clicks the centre of `control`.
void ClickControl(PlayerProcess& player, const char* control, bool scripted) {
    nlohmann::json rect;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            rect = SendLogState(player)[control];
            return rect.is_array();
        },
        30s))
        << control;
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2,
                 y = rect[1].get<double>() + rect[3].get<double>() / 2;
    if (!scripted) {
        // The rectangle is in the window's terms; the pointer moves on the display.
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
        ASSERT_TRUE(testsupport::ClickAt(corner.x + static_cast<int>(x), corner.y + static_cast<int>(y)));
        return;
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}});
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", true}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", false}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    // A press within a few frames of the scripted pointer still counts as
    // scripted: let those frames pass so a real click that follows is real.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 8));
}

TEST(CrashReportEndToEnd, SelfCrashLeavesAPrivateSecretFreeReportOfferedOnce) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const auto profile = dir / "profile" / "DovraneReview";
    const auto crashes = profile / "crashes";
    {
        PlayerProcess crashing(dir.Path(),
                               {"--self-crash", "--ipc-port", std::to_string(testsupport::PickFreeLoopbackPort())},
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
    SupportService support;
    for (int run = 0; run < 2; ++run) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        PlayerProcess next(dir.Path(), {"--ipc-port", std::to_string(port)}, {"DOVRANE_SEND_LOG_URL=" + support.Url()});
        ASSERT_TRUE(next.Connect(port, 60s)) << next.Log();
        if (run == 0) {
            // The offer is the send-log window asking about the crash, with the report listed and included.
            nlohmann::json state;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    state = SendLogState(next);
                    return state["crash_question"] == true;
                },
                30s))
                << state.dump();
            EXPECT_EQ(state["reason"], "crash");
            EXPECT_EQ(state["include_crash"], true);
            EXPECT_EQ(state["test_url"], true);
            ASSERT_EQ(state["files"].back()["name"], reports[0].filename().string()) << state.dump();
            EXPECT_TRUE(state["dont_send"].is_array());

            // A scripted press of Send is refused; a real one sends.
            SendLogState(next, {{"cmd", "send-log"}, {"note", "it crashed on purpose"}});
            ClickControl(next, "send", true);
            state = SendLogState(next);
            EXPECT_EQ(state["injected_sends_refused"], 1) << state.dump();
            EXPECT_EQ(state["state"], "idle");
            EXPECT_EQ(state["requests"], 0);
            ClickControl(next, "send", false);
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    state = SendLogState(next);
                    return state["state"] == "sent";
                },
                60s))
                << state.dump() << next.Log();
            EXPECT_EQ(state["report_id"], "VK-E2E42");
            EXPECT_EQ(state["message"], "Sent. Your report ID is VK-E2E42: give it to the Dovrane team.");
            const auto parts = support.Parts();
            ASSERT_TRUE(parts.count("crash") && parts.count("log") && parts.count("meta")) << parts.size();
            EXPECT_EQ(parts.at("crash"), report);
            EXPECT_EQ(parts.at("note"), "it crashed on purpose");
            EXPECT_NE(parts.at("meta").find(R"("reason":"crash")"), std::string::npos) << parts.at("meta");
            EXPECT_NE(parts.at("meta").find(R"("platform":"linux")"), std::string::npos);
            // The window logs the result on its next drawn frame: a quit before it would take the line along.
            EXPECT_TRUE(testsupport::WaitFor(
                [&] {
                    return testsupport::ReadWholeFile(profile / "player_debug.log").find(kSentLine) !=
                           std::string::npos;
                },
                30s));
        }
        AskOk(next, {{"cmd", "quit"}});
        ASSERT_TRUE(next.WaitForExit(60s).has_value());
        EXPECT_EQ(next.Log().find(offer) != std::string::npos, run == 0) << "run " << run << "\n" << next.Log();
        if (run == 0) {
            const std::string log_after = testsupport::ReadWholeFile(profile / "player_debug.log");
            EXPECT_NE(log_after.find(kSentLine), std::string::npos) << log_after;
        }
    }
}

// A crashes folder left open to others (mode 0755) is tightened to 0700 and
// still gets the report; of the earlier reports the newest five are kept and
// the folder's other files are left alone.
TEST(CrashReportEndToEnd, AnOpenCrashFolderIsTightenedAndKeepsTheNewestFiveReports) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const auto crashes = dir / "profile" / "DovraneReview" / "crashes";
    std::filesystem::create_directories(crashes);
    ASSERT_EQ(::chmod(crashes.c_str(), 0755), 0);
    std::vector<std::string> earlier;
    for (int day = 1; day <= 7; ++day) {
        earlier.push_back("crash-2020010" + std::to_string(day) + "-120000-1.0.0630.dmp");
        testsupport::WriteWholeFile(crashes / earlier.back(), "an earlier report");
    }
    testsupport::WriteWholeFile(crashes / "send_log_offered.txt", "kept");
    {
        const std::string port = std::to_string(testsupport::PickFreeLoopbackPort());
        PlayerProcess crashing(dir.Path(), {"--self-crash", "--ipc-port", port});
        ASSERT_TRUE(crashing.WaitForExit(120s).has_value()) << crashing.Log();
    }
    struct stat info {};
    ASSERT_EQ(::stat(crashes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::vector<std::string> names;
    for (const auto& report : Reports(crashes)) names.push_back(report.filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 6u) << "five earlier reports and the new one";
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              std::vector<std::string>(earlier.begin() + 2, earlier.end()));
    EXPECT_NE(testsupport::ReadWholeFile(crashes / names.back()).find("signal: 11 (SIGSEGV)"), std::string::npos)
        << names.back();
    EXPECT_TRUE(std::filesystem::exists(crashes / "send_log_offered.txt"));
}

}  // namespace
