// The one-click update of a per-user install, on the real player: a signed
// manifest with release notes on a local site, the download started from the
// Help menu, the countdown that restarts the idle player to install, the
// waiter that installs and starts the new player with the old one's
// arguments, and the new player's report of the install and its reopened
// session.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/local_web_site.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// At 1280 x 720 and interface scale 1: the Help menu, then its last entry
// (the update's) below "Open Log Folder".
constexpr int kHelpMenuX = 492, kMenuBarY = 11;
constexpr int kInstallUpdateY = 184;

void Click(int x, int y) {
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(150ms);
    testsupport::RunProgram({"xdotool", "click", "1"});
}

std::string Sha256Of(const fs::path& file, const fs::path& work) {
    const fs::path out = work / "digest.txt";
    testsupport::RunProgram({"sh", "-c", "sha256sum \"$0\" > \"$1\"", file.string(), out.string()});
    return testsupport::ReadWholeFile(out).substr(0, 64);
}

bool Contains(const fs::path& file, const std::string& part) {
    std::error_code error;
    return fs::exists(file, error) && testsupport::ReadWholeFile(file).find(part) != std::string::npos;
}

TEST(UpdateEndToEnd, SignedUpdateRestartsTheIdlePlayerToInstallAndItsSessionComesBack) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    // A per-user install: the program folder is the user's own.
    const fs::path program = dir / "Apps" / "DovraneReview";
    fs::create_directories(program);
    fs::copy_file(testsupport::kPlayerPath, program / "DovraneReview");
    fs::copy_file(testsupport::kWaiterPath, program / "DovraneUpdateWaiter");
    testsupport::WriteWholeFile(program / "old-version.txt", "1.0.0630");

    // Version 2.0.0: the same programs and a marker, as one archive.
    const fs::path staged = dir / "staged";
    fs::create_directories(staged);
    fs::copy_file(testsupport::kPlayerPath, staged / "DovraneReview");
    fs::copy_file(testsupport::kWaiterPath, staged / "DovraneUpdateWaiter");
    testsupport::WriteWholeFile(staged / "new-version.txt", "2.0.0");
    const fs::path site = dir / "site";
    fs::create_directories(site);
    ASSERT_EQ(testsupport::RunProgram({"tar", "-C", staged.string(), "-cf", (site / "DovraneReview-2.0.0.tar").string(),
                                       "DovraneReview", "DovraneUpdateWaiter", "new-version.txt"}),
              0);
    testsupport::LocalWebSite web(site, dir.Path());
    ASSERT_TRUE(web.Ready());
    const std::string key = (dir / "key.pem").string(), public_key = (dir / "key.pub").string();
    ASSERT_EQ(testsupport::RunProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key}), 0);
    ASSERT_EQ(testsupport::RunProgram({"openssl", "pkey", "-in", key, "-pubout", "-out", public_key}), 0);
    testsupport::WriteWholeFile(site / "notes.txt", "What's new\r\n\tFaster scrubbing.\r\n");
    const std::string manifest = "{\"notes_url\":\"/notes.txt\",\"linux_sh\":{\"version\":\"2.0.0\",\"url\":\"" + web.Url("/DovraneReview-2.0.0.tar") +
                                 "\",\"sha256\":\"" + Sha256Of(site / "DovraneReview-2.0.0.tar", dir.Path()) +
                                 "\",\"size\":" + std::to_string(fs::file_size(site / "DovraneReview-2.0.0.tar")) + "}}";
    testsupport::WriteWholeFile(site / "latest.json", manifest);
    ASSERT_EQ(testsupport::RunProgram({"openssl", "pkeyutl", "-sign", "-inkey", key, "-rawin", "-in",
                                       (site / "latest.json").string(), "-out", (site / "latest.json.sig").string()}),
              0);

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    const std::vector<std::string> environment = {"DOVRANE_UPDATE_MANIFEST_URL=" + web.Url("/latest.json"),
                                                  "DOVRANE_UPDATE_TEST_KEY_FILE=" + public_key,
                                                  // One-click needs the primary player; a named group lets an
                                                  // "--ipc-port" launch be one.
                                                  "QJ_INSTANCE_NAME_SUFFIX=e2e-update"};
    const fs::path log = dir / "profile" / "DovraneReview" / "player_debug.log";
    const fs::path clip = dir / "shot010.mp4";
    ASSERT_TRUE(testsupport::CopySharedSample(
        "short_test_clip.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut}),
        clip));
    {
        PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, environment,
                             (program / "DovraneReview").string());
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        AskOk(player, {{"cmd", "open"}, {"path", clip.string()}});
        ASSERT_TRUE(testsupport::WaitFor([&] {
            AskOk(player, {{"cmd", "pause"}});
            const auto status = AskOk(player, {{"cmd", "status"}});
            return status["playback"]["currentPlaylistIdx"] == 0 && status["playback"]["state"] == "paused";
        }, 60s)) << player.Log();
        ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] 2.0.0 is available: it can be installed in one click"); }, 60s))
            << testsupport::ReadWholeFile(log);
        EXPECT_TRUE(Contains(log, "[Update] the release notes of 2.0.0: loaded (32 bytes)")) << testsupport::ReadWholeFile(log);
        ASSERT_TRUE(testsupport::WaitFor([&] {
            Click(kHelpMenuX, kMenuBarY);
            std::this_thread::sleep_for(300ms);
            Click(kHelpMenuX + 40, kInstallUpdateY);
            return testsupport::WaitFor([&] { return Contains(log, "[Update] 2.0.0 is downloaded and verified"); }, 10s);
        }, 60s)) << player.Log();
        // Idle with a session that can be kept: the banner counts down and the player closes on its own.
        ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] the update is ready: restarting to install in 10 s"); }, 30s))
            << testsupport::ReadWholeFile(log);
        ASSERT_TRUE(player.WaitForExit(60s).has_value()) << player.Log();
    }
    EXPECT_TRUE(Contains(log, "[Update] restarting to install: the session is kept for the reopen")) << testsupport::ReadWholeFile(log);
    EXPECT_TRUE(Contains(log, ", then starts it again with 0 file(s)")) << testsupport::ReadWholeFile(log);

    // The waiter swaps the folder and starts the new player with "--ipc-port".
    const fs::path updates = dir / "profile" / "DovraneReview" / "updates";
    ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] the last install: installed (version 2.0.0, exit code 0)"); }, 120s))
        << testsupport::ReadWholeFile(log) << "\n" << testsupport::ReadWholeFile(updates / "update_waiter.log");
    EXPECT_TRUE(fs::exists(program / "new-version.txt"));
    EXPECT_FALSE(fs::exists(program / "old-version.txt"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] removed the previous version's folder"); }, 60s));
    for (const auto& entry : fs::directory_iterator(program.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".old-"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(updates / "update_result.txt"));
    EXPECT_FALSE(fs::exists(updates / "DovraneReview-2.0.0.tar"));

    // The restarted player reopens the session without asking and answers on the old port.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] the session is restored as it was left"); }, 60s))
        << testsupport::ReadWholeFile(log);
    EXPECT_TRUE(Contains(log, "[Update] reopened after the update: the last session is restored without asking"));
    EXPECT_FALSE(fs::exists(updates / "restore_session.txt"));
    TcpSocket restarted;
    std::string error;
    ASSERT_TRUE(testsupport::WaitFor([&] { return ConnectToLoopback(port, restarted, error); }, 60s)) << error;
    EXPECT_TRUE(WriteToSocketWithin(restarted, "{\"cmd\":\"status\"}\n", 2000));
    std::string answer;
    char buffer[65536];
    std::size_t count = 0;
    while (answer.find('\n') == std::string::npos &&
           ReadSomeFromSocket(restarted, buffer, sizeof(buffer), count) == SocketReadStatus::Data)
        answer.append(buffer, count);
    EXPECT_NE(answer.find("\"currentPlaylistIdx\":0"), std::string::npos) << answer.substr(0, 400);
    EXPECT_TRUE(WriteToSocketWithin(restarted, "{\"cmd\":\"quit\"}\n", 2000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Close] the process ends") &&
                                                  testsupport::ReadWholeFile(log).rfind("[Close] the process ends") >
                                                      testsupport::ReadWholeFile(log).rfind("the last install"); }, 60s));
}

}  // namespace
