// The one-click update of a per-user install, on the real player: a signed
// manifest with release notes on a local site, the download started from the
// Help menu, the countdown that restarts the idle player to install, the
// waiter that installs and starts the new player with the old one's
// arguments, and the new player's report of the install and its reopened
// session.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/signed_update_site.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/build_paths.h"
#include "tests/support/local_web_site.h"
#include "tests/support/loopback_client.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// The centre of a rectangle of "status" "update" ([left, top, right, bottom]),
// once it is drawn.
std::optional<std::pair<int, int>> CentreOf(PlayerProcess& player, const std::string& area, const std::string& key) {
    const nlohmann::json rect = AskOk(player, {{"cmd", "status"}})["update"][area][key];
    if (!rect.is_array()) return std::nullopt;
    return std::make_pair(static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                          static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
}

nlohmann::json UpdateState(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["update"]; }

// A person's click on a drawn control: xdotool moves the real pointer, to
// the control's place in the window wherever the window lies.
bool PressAsAPerson(PlayerProcess& player, const std::string& area, const std::string& key) {
    std::optional<std::pair<int, int>> at;
    if (!testsupport::WaitFor([&] { return (at = CentreOf(player, area, key)).has_value(); }, 30s)) return false;
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
    return testsupport::ClickAt(corner.x + at->first, corner.y + at->second) &&
           testsupport::WaitForDrawnFrames(player, 3);
}

// The automation pointer's click, which the player must tell from a person's.
void PressAsAScript(PlayerProcess& player, const std::string& area, const std::string& key) {
    std::optional<std::pair<int, int>> at;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (at = CentreOf(player, area, key)).has_value(); }, 30s)) << key;
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", at->first}, {"y", at->second}});
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", at->first}, {"y", at->second}, {"down", true}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", at->first}, {"y", at->second}, {"down", false}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 8));
}

bool Contains(const fs::path& file, const std::string& part) {
    std::error_code error;
    return fs::exists(file, error) && testsupport::ReadWholeFile(file).find(part) != std::string::npos;
}

TEST(UpdateEndToEnd, SignedUpdateRestartsTheIdlePlayerToInstallAndItsSessionComesBack) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    testsupport::SignedUpdateSite site(dir.Path(), "2.0.0", "What's new\r\n\tFaster scrubbing.\r\n");
    ASSERT_TRUE(site.Ready());
    const fs::path program = site.ProgramFolder();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    // One-click needs the primary player; a named group lets an "--ipc-port" launch be one.
    const std::vector<std::string> environment = site.Environment("e2e-update");
    const fs::path log = dir / "profile" / "DovraneReview" / "player_debug.log";
    const fs::path clip = dir / "shot010.mp4";
    ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
    {
        PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, environment,
                             (program / "DovraneReview").string());
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        AskOk(player, {{"cmd", "open"}, {"path", clip.string()}});
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                AskOk(player, {{"cmd", "pause"}});
                const auto status = AskOk(player, {{"cmd", "status"}});
                return status["playback"]["currentPlaylistIdx"] == 0 && status["playback"]["state"] == "paused";
            },
            60s))
            << player.Log();
        ASSERT_TRUE(testsupport::WaitFor([&] { return Contains(log, "[Update] one click: offered"); }, 60s))
            << testsupport::ReadWholeFile(log);
        EXPECT_TRUE(Contains(log, "[Update] the release notes of 2.0.0: loaded (32 bytes)"))
            << testsupport::ReadWholeFile(log);
        EXPECT_TRUE(Contains(log, "/latest.json: 2.0.0 is available (this build 1.0.0630)"))
            << testsupport::ReadWholeFile(log);
        // The banner offers it; a person's click on "Update" downloads it, but
        // not while the clip plays: the download waits until it is paused.
        ASSERT_TRUE(testsupport::WaitFor([&] { return UpdateState(player)["banner"]["show"] == "shown"; }, 30s));
        EXPECT_EQ(UpdateState(player)["banner"]["primary"], "Update");
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return AskOk(player, {{"cmd", "toggle-loop"}})["value"].dump() == "true";
            },
            10s));
        AskOk(player, {{"cmd", "play"}});
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return UpdateState(player)["one_click"]["download"]["may_run"] == false; }, 30s));
        ASSERT_TRUE(PressAsAPerson(player, "banner", "download"));
        nlohmann::json waiting;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                waiting = UpdateState(player)["one_click"];
                return waiting["phase"] == "paused";
            },
            30s))
            << waiting.dump();
        EXPECT_EQ(waiting["download"]["state"], "paused");
        EXPECT_EQ(waiting["download"]["requests"], 0);
        EXPECT_GT(waiting["download"]["total"].get<uint64_t>(), 0u);
        AskOk(player, {{"cmd", "pause"}});
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return Contains(log, "[Update] 2.0.0 is downloaded and verified"); }, 60s))
            << player.Log();
        // Idle with a session that can be kept: the banner counts down and the player closes on its own.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return Contains(log, "[Update] the update is ready: restarting to install in 10 s"); }, 30s))
            << testsupport::ReadWholeFile(log);
        ASSERT_TRUE(player.WaitForExit(60s).has_value()) << player.Log();
    }
    EXPECT_TRUE(Contains(log, "[Update] restarting to install: the session is kept for the reopen"))
        << testsupport::ReadWholeFile(log);
    EXPECT_TRUE(Contains(log, ", then starts it again with 0 file(s)")) << testsupport::ReadWholeFile(log);

    // The waiter swaps the folder and starts the new player with "--ipc-port".
    const fs::path updates = dir / "profile" / "DovraneReview" / "updates";
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Contains(log, "[Update] the last install: installed (version 2.0.0, exit code 0)"); }, 120s))
        << testsupport::ReadWholeFile(log) << "\n"
        << testsupport::ReadWholeFile(updates / "update_waiter.log");
    EXPECT_TRUE(fs::exists(program / "new-version.txt"));
    EXPECT_FALSE(fs::exists(program / "old-version.txt"));
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return Contains(log, "[Update] removed the previous version's folder"); }, 60s));
    for (const auto& entry : fs::directory_iterator(program.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".old-"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists(updates / "update_result.txt"));
    EXPECT_FALSE(fs::exists(updates / "DovraneReview-2.0.0.tar"));

    // The restarted player reopens the session without asking and answers on the old port.
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return Contains(log, "[Update] the session is restored as it was left"); }, 60s))
        << testsupport::ReadWholeFile(log);
    EXPECT_TRUE(Contains(log, "[Update] reopened after the update: the last session is restored without asking"));
    EXPECT_FALSE(fs::exists(updates / "restore_session.txt"));
    TcpSocket restarted;
    std::string error;
    ASSERT_TRUE(testsupport::WaitFor([&] { return ConnectToLoopback(port, restarted, error); }, 60s)) << error;
    std::string answer;
    char buffer[65536];
    std::size_t count = 0;
    // Event lines of the reopened session may come first: read on to the end of the status answer.
    const auto status_read = [&] {
        const std::size_t at = answer.find("\"last_install\"");
        return at != std::string::npos && answer.find('\n', at) != std::string::npos;
    };
    const auto ask_status = [&] {
        answer.clear();
        if (!WriteToSocketWithin(restarted, "{\"cmd\":\"status\"}\n", 2000)) return false;
        while (!status_read() && ReadSomeFromSocket(restarted, buffer, sizeof(buffer), count) == SocketReadStatus::Data)
            answer.append(buffer, count);
        return status_read();
    };
    // The reopened playlist chooses its first row a few frames after the restore is logged.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return ask_status() && answer.find("\"currentPlaylistIdx\":0") != std::string::npos; }, 30s))
        << answer.substr(std::min(answer.find("\"playback\""), answer.size()), 600);
    EXPECT_NE(answer.find("\"last_install\":{\"exit_code\":0,\"result\":\"installed\",\"version\":\"2.0.0\"}"),
              std::string::npos)
        << answer.substr(std::min(answer.find("\"update\""), answer.size()), 600);
    EXPECT_TRUE(WriteToSocketWithin(restarted, "{\"cmd\":\"quit\"}\n", 2000));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return Contains(log, "[Close] the process ends") &&
                   testsupport::ReadWholeFile(log).rfind("[Close] the process ends") >
                       testsupport::ReadWholeFile(log).rfind("the last install");
        },
        60s));
}

// The banner of an offered version: a scripted click on "Update" downloads
// nothing, "What's New" shows that the notes could not be had and links the
// download page, "Later" sets the version aside, and the next start does not
// offer it again.
TEST(UpdateEndToEnd, TheBannerOpensTheNotesAndLaterSetsTheVersionAsideForGood) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    testsupport::SignedUpdateSite site(dir.Path(), "2.0.0", "Faster scrubbing.\n");
    ASSERT_TRUE(site.Ready());
    const std::vector<std::string> environment = site.Environment("e2e-update-later");
    std::filesystem::remove(dir / "site" / "notes.txt");  // the notes cannot be had
    const fs::path log = dir / "profile" / "DovraneReview" / "player_debug.log";
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    {
        PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, environment, site.Program().string());
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        ASSERT_TRUE(testsupport::WaitFor([&] { return UpdateState(player)["banner"]["show"] == "shown"; }, 60s))
            << testsupport::ReadWholeFile(log);
        nlohmann::json update = UpdateState(player);
        EXPECT_EQ(update["state"], "available");
        EXPECT_EQ(update["latest"], "2.0.0");
        EXPECT_EQ(update["banner"]["text"], "Dovrane Review 2.0.0 is available.");
        EXPECT_EQ(update["banner"]["secondary"], "Later");
        EXPECT_EQ(update["one_click"]["phase"], "offer");
        EXPECT_TRUE(update["test_manifest"].get<bool>());
        EXPECT_EQ(update["policy"], "on");
        EXPECT_TRUE(update["last_install"].is_null());

        PressAsAScript(player, "banner", "download");
        update = UpdateState(player);
        EXPECT_EQ(update["one_click"]["clicks_refused"], 1);
        EXPECT_EQ(update["one_click"]["download"]["state"], "idle") << update.dump();
        EXPECT_TRUE(Contains(log, "[Update] an injected click was refused"));

        ASSERT_TRUE(PressAsAPerson(player, "banner", "whats_new"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return UpdateState(player)["notes"]["window_open"] == true; }, 10s));
        update = UpdateState(player);
        EXPECT_EQ(update["notes"]["title"], "What's new in Dovrane Review");
        EXPECT_EQ(update["notes"]["state"], "unavailable");
        EXPECT_TRUE(update["notes"]["unavailable_shown"].get<bool>());
        ASSERT_TRUE(PressAsAPerson(player, "notes", "link"));
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return Contains(log,
                                "[Update] Download (test manifest): the page is not opened, it would be "
                                "https://updates.dovrane.com/download.html");
            },
            10s))
            << testsupport::ReadWholeFile(log);
        ASSERT_TRUE(PressAsAPerson(player, "notes", "later"));
        ASSERT_TRUE(testsupport::WaitFor([&] { return UpdateState(player)["banner"]["show"] == "hidden"; }, 10s));
        update = UpdateState(player);
        EXPECT_EQ(update["ignored"], "2.0.0");
        EXPECT_FALSE(update["notes"]["window_open"].get<bool>());
        EXPECT_TRUE(Contains(log, "[Update] Later: 2.0.0 set aside until a newer version"));
        AskOk(player, {{"cmd", "quit"}});
        ASSERT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }
    EXPECT_TRUE(
        Contains(dir / "profile" / "DovraneReview" / "session_config.json", "\"update_ignored_version\": \"2.0.0\""));
    PlayerProcess again(dir.Path(), {"--ipc-port", std::to_string(port)}, environment, site.Program().string());
    ASSERT_TRUE(again.Connect(port, 60s)) << again.Log();
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return Contains(log, "[Update] 2.0.0 is available but was set aside: not offered"); }, 60s))
        << testsupport::ReadWholeFile(log);
    // Still found available, without its notes, and not shown.
    ASSERT_TRUE(testsupport::WaitFor([&] { return UpdateState(again)["state"] == "available"; }, 30s));
    const nlohmann::json set_aside = UpdateState(again);
    EXPECT_EQ(set_aside["banner"]["show"], "hidden");
    EXPECT_EQ(set_aside["notes"]["state"], "none");
    EXPECT_FALSE(set_aside["one_click"]["offered"].get<bool>());
    AskOk(again, {{"cmd", "quit"}});
    EXPECT_EQ(again.WaitForExit(30s), std::optional<int>(0));
}

// A manifest the site does not have, and one past the size limit, end the
// check with their own reasons; the oversized one is refused before its
// signature or its contents are read.
TEST(UpdateEndToEnd, AMissingOrOversizedManifestFailsTheCheckWithItsReason) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    struct Case {
        const char* name;
        bool remove;  // else the manifest grows one byte past 262,144
        const char* error;
    };
    for (const Case& c :
         {Case{"missing", true, "HTTP 404"}, Case{"oversized", false, "the manifest is larger than 262144 bytes"}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::SignedUpdateSite site(dir.Path(), "2.0.0", "Notes.\n");
        ASSERT_TRUE(site.Ready());
        const fs::path manifest = dir / "site" / "latest.json";
        if (c.remove) fs::remove(manifest);
        else
            testsupport::WriteWholeFile(manifest, "{\"pad\":\"" + std::string(262144 - 10, 'x') + "\"}\n");
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)},
                             site.Environment(std::string("e2e-update-") + c.name), site.Program().string());
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        nlohmann::json update;
        ASSERT_TRUE(testsupport::WaitFor([&] { return (update = UpdateState(player))["state"] == "failed"; }, 60s))
            << update.dump();
        EXPECT_EQ(update["error"], c.error) << update.dump();
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }
}

}  // namespace
