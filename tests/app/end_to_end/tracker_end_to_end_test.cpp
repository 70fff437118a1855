// A reviewer's road through a Kitsu site, on the real player under the test
// display: the site named in trackers.json, its password in the desktop
// keyring, the playlist loaded as rows, a missing preview downloaded, a note
// published once and never again after a restart, and a close that never
// waits on a site that stopped answering. The password must show nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/tracker_events.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::FakeKitsuSite;
using testsupport::PlayerProcess;
using testsupport::PrivateKeyring;

constexpr const char* kPassword = "Kitsu-Pass-4417";

json ReadJsonOr(const std::filesystem::path& path, json fallback = json()) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return fallback;
    return json::parse(testsupport::ReadWholeFile(path), nullptr, false);
}

json AwaitEvent(PlayerProcess& player, std::vector<json>& seen, const std::string& name) {
    return testsupport::AwaitTrackerEvent(player, seen, name);
}

class TrackerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe = testsupport::FFmpegRecipe(
            {"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
             testsupport::kSampleOut});
        ASSERT_TRUE(testsupport::CopySharedSample("tracker_preview.mp4", recipe, dir_ / "preview.mp4"));
        site_ = std::make_unique<FakeKitsuSite>(dir_ / "site", kPassword, dir_ / "preview.mp4");
        ASSERT_TRUE(site_->Running());
        keyring_ = std::make_unique<PrivateKeyring>(dir_ / "keyring");
        ASSERT_TRUE(keyring_->Running());
        ASSERT_TRUE(keyring_->Seed("DovraneReview/tracker/" + site_->SiteKey(), "alice@example.com", kPassword));
        std::filesystem::create_directories(Profile(""));
        testsupport::WriteWholeFile(Profile("trackers.json"),
                                    json{{"sites", {{{"id", "studio"},
                                                     {"kind", "kitsu"},
                                                     {"base_url", site_->BaseUrl()},
                                                     {"user", "alice@example.com"},
                                                     {"ca_cert_file", site_->CaFile()},
                                                     {"status_map", {{"approved", "done"}}}}}}}
                                        .dump(2));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    std::unique_ptr<PlayerProcess> Start() {
        auto player = std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)},
                                                      std::vector<std::string>{keyring_->BusVariable()});
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        return player;
    }

    void ConnectToSite(PlayerProcess& player) {
        EXPECT_EQ(AskOk(player, {{"cmd", "tracker-connect"}, {"site", "studio"}})["queued"], true);
        const json connected = AwaitEvent(player, events_, "tracker-connected");
        ASSERT_EQ(connected["ok"], true) << connected.dump() << player.Log();
        EXPECT_EQ(connected["user"], "Alice Reviewer");
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    json PublishAndAwait(PlayerProcess& player, const std::string& playlist_file, json options = json::object()) {
        AskOk(player, {{"cmd", "load-playlist"}, {"path", playlist_file}});
        options["cmd"] = "tracker-publish";
        const json reply = AskOk(player, options);
        EXPECT_EQ(reply["notes"], 1) << reply.dump();
        return AwaitEvent(player, events_, "tracker-publish-done");
    }

    std::filesystem::path Profile(const std::string& name) const { return dir_ / "profile" / "DovraneReview" / name; }

    // Every file the player wrote or logged, searched for the password.
    void ExpectPasswordNowhere(const PlayerProcess& player) {
        EXPECT_EQ(player.Log().find(kPassword), std::string::npos);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "profile")) {
            if (!entry.is_regular_file()) continue;
            EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kPassword), std::string::npos) << entry.path();
        }
        for (const json& event : events_) EXPECT_EQ(event.dump().find(kPassword), std::string::npos);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<FakeKitsuSite> site_;
    std::unique_ptr<PrivateKeyring> keyring_;
    uint16_t port_ = 0;
    std::vector<json> events_;
};

TEST_F(TrackerEndToEnd, LoadDownloadAndPublishOnceAcrossARestart) {
    auto player = Start();
    ConnectToSite(*player);
    const json status = AskOk(*player, {{"cmd", "status"}})["tracker"];
    EXPECT_EQ(status["connected"], true) << status.dump();
    EXPECT_EQ(status["site"], "studio");
    EXPECT_EQ(status["user"], "Alice Reviewer");

    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
    const json loaded = AwaitEvent(*player, events_, "tracker-loaded");
    ASSERT_EQ(loaded["ok"], true) << loaded.dump();
    EXPECT_EQ(loaded["items"], 2);
    EXPECT_EQ(loaded["missing_media"], 2);

    AskOk(*player, {{"cmd", "tracker-download-media"}, {"index", 0}});
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump();
    const std::string kept = downloaded["path"];
    EXPECT_EQ(kept.rfind(Profile("tracker-media").string(), 0), 0u) << kept;
    EXPECT_EQ(std::filesystem::file_size(kept), std::filesystem::file_size(dir_ / "preview.mp4"));
    // The row now plays the kept preview: the autosave names it, tracker identities beside it.
    json saved;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        saved = ReadJsonOr(Profile("autosave.qjl"));
        return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2 &&
               saved["playlist"][0].value("path", "") == kept;
    }, 60s)) << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["task_id"], "t1");

    // The reviewer's note on the first row, as a playlist document brings it.
    saved["playlist"][0]["notes"] = "Warm up the key light";
    saved["playlist"][0]["status"] = 1;  // approved, which the site calls "done"
    testsupport::WriteWholeFile(dir_ / "review.qjl", saved.dump());
    // The dry run shows the very comment, its status and no token, and posts nothing.
    const json dry = PublishAndAwait(*player, (dir_ / "review.qjl").string(), {{"status", true}, {"dry_run", true}});
    ASSERT_EQ(dry["requests"].size(), 1u) << dry.dump();
    const std::string described = dry["requests"][0]["requests"][0];
    EXPECT_EQ(described.rfind("POST /api/actions/tasks/t1/comment\nAuthorization: ***\nAccept: application/json\n", 0), 0u)
        << described;
    EXPECT_NE(described.find("Warm up the key light"), std::string::npos) << described;
    EXPECT_NE(described.find("\"task_status_id\":\"st2\"}"), std::string::npos) << described;
    EXPECT_TRUE(site_->Comments().empty());
    const json done = PublishAndAwait(*player, (dir_ / "review.qjl").string(), {{"status", true}});
    EXPECT_EQ(done["published"], 1) << done.dump();
    EXPECT_EQ(done["statuses"], 1);
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["task_status_id"], "st2");
    EXPECT_NE(site_->Comments()[0]["text"].get<std::string>().find("Warm up the key light"), std::string::npos);
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const json now = ReadJsonOr(Profile("autosave.qjl"));
        return now.is_object() && now["playlist"].is_array() && !now["playlist"].empty() &&
               !now["playlist"][0]["x_tracking"].value("published", json::object()).value("hash", "").empty();
    }, 60s)) << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    std::filesystem::copy_file(Profile("autosave.qjl"), dir_ / "published.qjl");
    // Replacing the rows from the site keeps the playlist they replace, note included.
    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-loaded")["ok"], true);
    const json before = ReadJsonOr(Profile("autosave.before-tracker.qjl"));
    ASSERT_TRUE(before.is_object()) << player->Log();
    EXPECT_EQ(before["playlist"][0]["notes"], "Warm up the key light");
    EXPECT_NE(player->Log().find("[Tracker] The playlist before the tracker's rows is kept in " +
                                 Profile("autosave.before-tracker.qjl").string()),
              std::string::npos);
    Quit(*player);
    ExpectPasswordNowhere(*player);

    auto again = Start();
    ConnectToSite(*again);
    const std::size_t requests_before = site_->Requests().size();
    const json second = PublishAndAwait(*again, (dir_ / "published.qjl").string(), {{"status", true}});
    EXPECT_EQ(second["published"], 0) << second.dump();
    EXPECT_EQ(second["skipped"], 1);
    EXPECT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Requests().size(), requests_before) << site_->Requests().dump();
    Quit(*again);
    ExpectPasswordNowhere(*again);
}

// The same road by hand: File > Tracker..., Connect, the project, the
// playlist and Replace, clicked where a reviewer clicks them.
TEST_F(TrackerEndToEnd, TheTrackerWindowConnectsAndLoadsAPlaylist) {
    auto player = Start();
    const auto click = [&](int x, int y) {
        ASSERT_TRUE(testsupport::ClickAt(x, y));
        std::this_thread::sleep_for(300ms);  // the pointer is seen on the next frame
    };
    click(52, 11);    // File
    click(74, 402);   // Tracker...
    click(412, 155);  // Connect, on the row of the only site
    const json connected = AwaitEvent(*player, events_, "tracker-connected");
    ASSERT_EQ(connected["ok"], true) << connected.dump();
    click(640, 251);  // the Playlist header
    click(425, 295);  // List Projects
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-projects")["ok"], true);
    click(400, 325);  // Demo
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-playlists")["ok"], true);
    click(400, 363);  // Dailies
    click(430, 397);  // Replace Playlist, under the chosen playlist
    const json loaded = AwaitEvent(*player, events_, "tracker-loaded");
    EXPECT_EQ(loaded["items"], 2) << loaded.dump();
    Quit(*player);
}

TEST_F(TrackerEndToEnd, QuitDuringAHungRequestEndsWithinFiveSeconds) {
    auto player = Start();
    ConnectToSite(*player);
    site_->Hang();
    AskOk(*player, {{"cmd", "tracker-projects"}});
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const json requests = site_->Requests();
        return requests.is_array() && !requests.empty() && requests.back() == "GET /api/data/projects/open";
    }, 30s));
    const auto start = std::chrono::steady_clock::now();
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << player->Log();
}

}  // namespace
