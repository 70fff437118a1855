// A reviewer's road through a Kitsu site, on the real player under the test
// display: the site named in trackers.json, its password in the desktop
// keyring, the playlist loaded as rows, a missing preview downloaded, a note
// published once and never again after a restart, and a close that never
// waits on a site that stopped answering. The password must show nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "tests/app/end_to_end/essential_inspector_scroll.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/tracker_events.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::FakeKitsuSite;
using testsupport::PlayerProcess;
using testsupport::PrivateKeyring;
using testsupport::WaitFor;

constexpr const char* kPassword = "Kitsu-Pass-4417";

json ReadJsonOr(const std::filesystem::path& path, json fallback = json()) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return fallback;
    return json::parse(testsupport::ReadWholeFile(path), nullptr, false);
}

json AwaitEvent(PlayerProcess& player, std::vector<json>& seen, const std::string& name) {
    return testsupport::AwaitTrackerEvent(player, seen, name);
}

bool CopyPreview(const std::filesystem::path& to) {
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    return testsupport::CopySharedSample("tracker_preview.mp4", recipe, to);
}

class TrackerEndToEnd : public ::testing::Test {
protected:
    // The site (its CA made anew each time) and the keyring take seconds to
    // start: the cases share one of each, the site reset before every case.
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        // One case hosts a review session on its fixed port: the suite's
        // site and players live in a network of their own, as the session
        // suites do, so a second run at once cannot hold that port.
        network_refusal_ = testsupport::EnterPrivateNetwork();
        shared_ = std::make_unique<testsupport::TempDir>();
        if (!CopyPreview(*shared_ / "preview.mp4")) return;
        site_ = std::make_unique<FakeKitsuSite>(*shared_ / "site", kPassword, *shared_ / "preview.mp4");
        keyring_ = std::make_unique<PrivateKeyring>(*shared_ / "keyring");
        if (site_->Running() && keyring_->Running())
            seeded_ = keyring_->Seed("DovraneReview/tracker/" + site_->SiteKey(), "alice@example.com", kPassword);
    }
    static void TearDownTestSuite() {
        site_.reset();
        keyring_.reset();
        shared_.reset();
    }

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(CopyPreview(dir_ / "preview.mp4"));
        ASSERT_TRUE(site_ && site_->Running());
        ASSERT_TRUE(keyring_ && keyring_->Running());
        ASSERT_TRUE(seeded_);
        ASSERT_TRUE(site_->Reset());
        std::filesystem::create_directories(Profile(""));
        testsupport::WriteWholeFile(Profile("trackers.json"), json{{"sites",
                                                                    {{{"id", "studio"},
                                                                      {"kind", "kitsu"},
                                                                      {"base_url", site_->BaseUrl()},
                                                                      {"user", "alice@example.com"},
                                                                      {"ca_cert_file", site_->CaFile()},
                                                                      {"status_map", {{"approved", "done"}}}}}}}
                                                                  .dump(2));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    std::unique_ptr<PlayerProcess> Start(const std::string& link = "") {
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port_)};
        if (!link.empty()) arguments.push_back(link);
        auto player =
            std::make_unique<PlayerProcess>(dir_.Path(), arguments, std::vector<std::string>{keyring_->BusVariable()});
        EXPECT_TRUE(player->Connect(port_, 60s)) << player->Log();
        clicked_ = player.get();
        return player;
    }

    void ConnectToSite(PlayerProcess& player) {
        EXPECT_EQ(AskOk(player, {{"cmd", "tracker-connect"}, {"site", "studio"}})["queued"], true);
        const json connected = AwaitEvent(player, events_, "tracker-connected");
        ASSERT_EQ(connected["ok"], true) << connected.dump() << player.Log();
        EXPECT_EQ(connected["user"], "Alice Reviewer");
    }

    // Writes the playlist document and opens it, as a reviewer's saved review.
    void LoadDocument(PlayerProcess& player, const std::string& name, const json& document) {
        testsupport::WriteWholeFile(dir_ / name, document.dump());
        AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / name).string()}});
    }

    // Loads the site's playlist as rows; the autosave that holds them.
    json LoadSitePlaylist(PlayerProcess& player) {
        AskOk(player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
        EXPECT_EQ(AwaitEvent(player, events_, "tracker-loaded")["ok"], true);
        json saved;
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                saved = ReadJsonOr(Profile("autosave.qjl"));
                return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
            },
            60s));
        return saved.is_object() && saved["playlist"].is_array() ? saved : json{{"playlist", json::array()}};
    }

    // File > Open Playlist from Tracker..., Test, the project and the
    // playlist, clicked where a reviewer clicks them; the playlist's rows are
    // previewed, not loaded.
    void ChooseDailiesInTheWindow(PlayerProcess& player) {
        ASSERT_TRUE(testsupport::ChooseMenuBarEntry(player, "File", "Open Playlist from"));
        // The window's busy line comes and goes with each job, moving what lies under it.
        ASSERT_NO_FATAL_FAILURE(AwaitTrackerIdle(player));
        ASSERT_TRUE(ClickReported(player, "/sites/studio"));  // the only site's Test
        const json connected = AwaitEvent(player, events_, "tracker-connected");
        ASSERT_EQ(connected["ok"], true) << connected.dump();
        // Connected: the site list folds away and the projects are listed unasked.
        ASSERT_EQ(AwaitEvent(player, events_, "tracker-projects")["ok"], true);
        ASSERT_NO_FATAL_FAILURE(AwaitTrackerIdle(player));
        ASSERT_TRUE(ClickReported(player, "/project_combo"));  // its list opens under it
        ASSERT_TRUE(ClickReported(player, "/projects/Demo"));
        ASSERT_EQ(AwaitEvent(player, events_, "tracker-playlists")["ok"], true);
        ASSERT_NO_FATAL_FAILURE(AwaitTrackerIdle(player));
        EXPECT_TRUE(WindowReport(player)["replace"].is_null()) << "no playlist picked, nothing to load";
        ASSERT_TRUE(ClickReported(player, "/playlists/Dailies"));
        ASSERT_NO_FATAL_FAILURE(AwaitTrackerIdle(player));
    }

    static void AwaitTrackerIdle(PlayerProcess& player) {
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                return AskOk(player, {{"cmd", "status"}})["tracker"]["busy"] == false;
            },
            60s));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    }

    // Clicks and waits until the player has drawn the frames that see the click.
    void ClickAndWait(int x, int y) {
        ASSERT_TRUE(testsupport::ClickAt(x, y));
        ASSERT_TRUE(clicked_ != nullptr && testsupport::WaitForDrawnFrames(*clicked_, 2));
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

    // The reviewer chose a name in an earlier run: notes go out signed with it.
    void GiveReviewerName() {
        testsupport::WriteWholeFile(Profile("session_config.json"), json{{"user_name", "Ana Reviewer"}}.dump());
    }
    // The reviewer typed a name and an e-mail in an earlier run.
    void GiveReviewerIdentity(const std::string& name, const std::string& email) {
        testsupport::WriteWholeFile(Profile("session_config.json"),
                                    json{{"user_name", name}, {"user_email", email}}.dump());
    }

    static json NotesReport(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("review_notes_ui", json::object());
    }

    // The Tracker window's report of where it drew its controls; null while it is not drawn.
    static json WindowReport(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("/tracker/window"_json_pointer, json());
    }

    // What the report holds at `pointer` ("/replace", "/question_buttons/Later").
    static json Reported(json& status, const std::string& pointer) {
        return status.value(json::json_pointer("/tracker/window" + pointer), json());
    }

    // A reported rectangle [left, top, right, bottom] of the player's window as a box on the display.
    static std::optional<testsupport::Box> OnDisplay(PlayerProcess& player, const json& rect) {
        if (!rect.is_array() || rect.size() != 4) return std::nullopt;
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
        const int left = static_cast<int>(rect[0].get<double>()), top = static_cast<int>(rect[1].get<double>());
        return testsupport::Box{corner.x + left, corner.y + top, static_cast<int>(rect[2].get<double>()) - left,
                                static_cast<int>(rect[3].get<double>()) - top};
    }

    // The Tracker window and its open question on the display, for reading
    // what they say; empty when not drawn.
    static testsupport::Box TrackerWindowBox(PlayerProcess& player) {
        return OnDisplay(player, WindowReport(player).value("rect", json())).value_or(testsupport::Box{});
    }
    static testsupport::Box QuestionBox(PlayerProcess& player) {
        return OnDisplay(player, WindowReport(player).value("question_rect", json())).value_or(testsupport::Box{});
    }

    // Waits until the window shows the question titled `title` with its buttons drawn.
    static void AwaitQuestion(PlayerProcess& player, const std::string& title) {
        json report;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                report = WindowReport(player);
                return report.is_object() && report.value("question", "") == title &&
                       !report.value("question_buttons", json::object()).empty();
            },
            30s))
            << title << ": " << report.dump();
    }

    // Turns the wheel over the window until the control at `pointer` lies
    // inside it: the preview table and the report push the buttons below
    // the window's edge. False when it never came into view.
    static bool BringIntoView(PlayerProcess& player, const std::string& pointer) {
        return testsupport::WaitFor(
            [&] {
                json status = AskOk(player, {{"cmd", "status"}});
                const json rect = Reported(status, pointer), window = Reported(status, "/rect");
                if (!rect.is_array() || !window.is_array()) return false;
                const double title = 30.0;  // the window's title bar hides what lies under it
                const bool below = rect[3].get<double>() > window[3].get<double>();
                if (!below && rect[1].get<double>() >= window[1].get<double>() + title) return true;
                testsupport::PointerToInWindow(
                    player, static_cast<int>((window[0].get<double>() + window[2].get<double>()) / 2),
                    static_cast<int>((window[1].get<double>() + window[3].get<double>()) / 2),
                    {"click", below ? "5" : "4"});
                testsupport::WaitForDrawnFrames(player, 2);
                return false;
            },
            30s);
    }

    // Ten turns of the wheel down over the middle of the window, seen drawn.
    static void WheelDownOverWindow(PlayerProcess& player) {
        const testsupport::Box window = TrackerWindowBox(player);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window.x + window.w / 2),
                                 std::to_string(window.y + window.h / 2), "click", "--repeat", "10", "5"});
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    }

    // Clicks the middle of the control the Tracker window reports at
    // `pointer`, brought into view and once it holds still.
    bool ClickReported(PlayerProcess& player, const std::string& pointer) {
        if (!BringIntoView(player, pointer)) {
            ADD_FAILURE() << pointer << " never in view: " << WindowReport(player).dump();
            return false;
        }
        const auto at = testsupport::CentreOnDisplay(
            player, testsupport::SettledRect(player, [&](json& status) { return Reported(status, pointer); }));
        if (!at) {
            ADD_FAILURE() << pointer << " not drawn: " << WindowReport(player).dump();
            return false;
        }
        ClickAndWait(at->first, at->second);
        return true;
    }

    // Clicks the centre of a rectangle of a report (main-window pixels).
    bool ClickRect(const json& rect) {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        // The click is seen once the player has drawn the frames after it.
        return testsupport::ClickAt(x, y) && clicked_ != nullptr && testsupport::WaitForDrawnFrames(*clicked_, 2);
    }

    // The Review Notes tab, open with its cards and tracker strip drawn.
    json OpenNotesTab(PlayerProcess& player, std::size_t cards) {
        json report;
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                report = NotesReport(player);
                if (report.value("shown", false) && report["cards"].size() == cards && report["tracker"].is_object())
                    return true;
                ClickRect(report.value("tab", json()));
                return false;
            },
            60s))
            << report.dump() << player.Log();
        return report;
    }

    // Every file the player wrote or logged, searched for the password.
    void ExpectPasswordNowhere(const PlayerProcess& player) {
        EXPECT_EQ(player.Log().find(kPassword), std::string::npos);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "profile")) {
            if (!entry.is_regular_file()) continue;
            EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kPassword), std::string::npos) << entry.path();
        }
        for (const json& event : events_) EXPECT_EQ(event.dump().find(kPassword), std::string::npos);
    }

    static inline std::unique_ptr<testsupport::TempDir> shared_;
    static inline std::unique_ptr<FakeKitsuSite> site_;
    static inline std::unique_ptr<PrivateKeyring> keyring_;
    static inline bool seeded_ = false;
    static inline std::string network_refusal_;  // why the suite has no network of its own; empty when it has
    testsupport::TempDir dir_;
    PlayerProcess* clicked_ = nullptr;  // the player last started, which the clicks reach
    uint16_t port_ = 0;
    std::vector<json> events_;
};

// The longest cases, which walk the Tracker window's site, project and
// playlist choices and its Publish section by pointer and screen reading,
// run as a suite of their own (each suite a process with its own site and
// keyring), so that neither suite takes a minute.
class TrackerWindowEndToEnd : public TrackerEndToEnd {};

TEST_F(TrackerEndToEnd, LoadDownloadAndPublishOnceAcrossARestart) {
    // The reviewer is a person of the site other than the account signed in.
    GiveReviewerIdentity("Bob Lead", "bob@example.com");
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
    // The player asks once whether to fetch what the site can serve (the second preview still processes).
    json question;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            question = AskOk(*player, {{"cmd", "status"}})["tracker"]["download_question"];
            return !question.is_null();
        },
        60s))
        << player->Log();
    EXPECT_EQ(question.value("text", ""), "1 shot is not on this machine (1 MB).") << question.dump();

    AskOk(*player, {{"cmd", "tracker-download-media"}, {"index", 0}});
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump();
    const std::string kept = downloaded["path"];
    EXPECT_EQ(kept.rfind(Profile("tracker-media").string(), 0), 0u) << kept;
    EXPECT_EQ(std::filesystem::file_size(kept), std::filesystem::file_size(dir_ / "preview.mp4"));
    // The row now plays the kept preview: the autosave names it, tracker identities beside it.
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            saved = ReadJsonOr(Profile("autosave.qjl"));
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2 &&
                   saved["playlist"][0].value("path", "") == kept;
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["task_id"], "t1");
    for (const json& row : saved["playlist"])
        EXPECT_EQ(row["x_tracking"].value("playlist_id", ""), "pl1") << row.dump();

    // The reviewer's note on the first row, as a playlist document brings it.
    saved["playlist"][0]["notes"] = "Warm up the key light";
    saved["playlist"][0]["status"] = 1;  // approved, which the site calls "done"
    testsupport::WriteWholeFile(dir_ / "review.qjl", saved.dump());
    // The dry run shows the very comment, its status and no token, and posts nothing.
    const json dry = PublishAndAwait(*player, (dir_ / "review.qjl").string(), {{"status", true}, {"dry_run", true}});
    ASSERT_EQ(dry["requests"].size(), 1u) << dry.dump();
    const std::string described = dry["requests"][0]["requests"][0];
    EXPECT_EQ(described.rfind("POST /api/actions/tasks/t1/comment\nAuthorization: ***\nAccept: application/json\n", 0),
              0u)
        << described;
    EXPECT_NE(described.find("Warm up the key light"), std::string::npos) << described;
    EXPECT_NE(described.find("\"task_status_id\":\"st2\"}"), std::string::npos) << described;
    EXPECT_TRUE(site_->Comments().empty());
    const json done = PublishAndAwait(*player, (dir_ / "review.qjl").string(), {{"status", true}});
    EXPECT_EQ(done["published"], 1) << done.dump();
    EXPECT_EQ(done["statuses"], 1);
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["text"].get<std::string>().rfind("Reviewer: Bob Lead\n", 0), 0u);
    // The site finds the author by the local user's e-mail.
    EXPECT_EQ(site_->Comments()[0]["person_id"], "u2") << site_->Comments().dump();
    EXPECT_EQ(site_->Comments()[0]["task_status_id"], "st2");
    EXPECT_NE(site_->Comments()[0]["text"].get<std::string>().find("Warm up the key light"), std::string::npos);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json now = ReadJsonOr(Profile("autosave.qjl"));
            return now.is_object() && now["playlist"].is_array() && !now["playlist"].empty() &&
                   !now["playlist"][0]["x_tracking"].value("published", json::object()).value("hash", "").empty();
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    std::filesystem::copy_file(Profile("autosave.qjl"), dir_ / "published.qjl");
    // Replacing the rows from the site keeps the playlist they replace, note included.
    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
    const json reloaded = AwaitEvent(*player, events_, "tracker-loaded");
    ASSERT_EQ(reloaded["ok"], true);
    // The fetched rows play the kept preview: only the still-processing one lacks media.
    EXPECT_EQ(reloaded["missing_media"], 1) << reloaded.dump();
    const json before = ReadJsonOr(Profile("autosave.before-tracker.qjl"));
    ASSERT_TRUE(before.is_object()) << player->Log();
    EXPECT_EQ(before["playlist"][0]["notes"], "Warm up the key light");
    // The log reaches the test through a pipe: wait for the line rather than read it once.
    const std::string kept_line = "[Tracker] The playlist before the tracker's rows is kept in " +
                                  Profile("autosave.before-tracker.qjl").string();
    EXPECT_TRUE(testsupport::WaitFor([&] { return player->Log().find(kept_line) != std::string::npos; }, 30s))
        << player->Log();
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

// Appending the site's playlist to rows the reviewer opened: the row of the
// same file takes the tracker's identities and no second row is added for it.
TEST_F(TrackerEndToEnd, AppendLendsTheSitesIdentitiesToTheRowOfTheSameFile) {
    auto player = Start();
    ConnectToSite(*player);
    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-loaded")["ok"], true);
    AskOk(*player, {{"cmd", "tracker-download-media"}, {"index", 0}});
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump();
    const std::string kept = downloaded["path"];

    // The reviewer's own playlist: the kept preview alone, with no tracking.
    AskOk(*player, {{"cmd", "playlist-clear"}});
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", kept}});
    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}, {"mode", "append"}});
    const json appended = AwaitEvent(*player, events_, "tracker-loaded");
    ASSERT_EQ(appended["ok"], true) << appended.dump();
    EXPECT_EQ(appended["items"], 2);

    json saved;
    ASSERT_TRUE(WaitFor(
        [&] {
            saved = ReadJsonOr(Profile("autosave.qjl"));
            return saved.is_object() && saved["playlist"].is_array() && !saved["playlist"].empty() &&
                   saved["playlist"][0].value("/x_tracking/task_id"_json_pointer, "") == "t1";
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    ASSERT_EQ(saved["playlist"].size(), 2u) << saved["playlist"].dump();
    EXPECT_EQ(saved["playlist"][0].value("path", ""), kept);
    EXPECT_EQ(saved["playlist"][1].value("path", "?"), "");  // the preview still processing
    EXPECT_EQ(saved["playlist"][1].value("/x_tracking/playlist_id"_json_pointer, ""), "pl1");
    Quit(*player);
}

// A password written into trackers.json by hand is never read: the player
// names the member it left out, and the site still connects with the
// keyring's password.
TEST_F(TrackerEndToEnd, APasswordInTheSiteFileIsLeftOutAndNamed) {
    json sites = ReadJsonOr(Profile("trackers.json"));
    sites["sites"][0]["password"] = "typed-into-the-file";
    testsupport::WriteWholeFile(Profile("trackers.json"), sites.dump(2));
    auto player = Start();
    const std::string notice =
        "[Tracker] tracker: trackers.json: left out password (a secret is never read from this file)";
    EXPECT_TRUE(testsupport::WaitFor([&] { return player->Log().find(notice) != std::string::npos; }, 30s))
        << player->Log();
    ConnectToSite(*player);
    Quit(*player);
    EXPECT_EQ(player->Log().find("typed-into-the-file"), std::string::npos);
}

// The same road by hand: File > Tracker..., Connect, the project, the
// playlist and Replace, clicked where a reviewer clicks them.
TEST_F(TrackerWindowEndToEnd, TheTrackerWindowConnectsAndLoadsAPlaylist) {
    auto player = Start();
    ASSERT_NO_FATAL_FAILURE(ChooseDailiesInTheWindow(*player));
    // Picking the playlist only previews it: nothing is loaded yet.
    const std::string preview = testsupport::ReadScreenText(dir_.Path(), TrackerWindowBox(*player));
    EXPECT_NE(preview.find("2 items"), std::string::npos) << preview;
    EXPECT_NE(preview.find("v003"), std::string::npos) << preview;
    EXPECT_NE(preview.find("not local"), std::string::npos) << preview;
    for (const testsupport::ReceivedLine& line : player->TakeEvents(0ms))
        EXPECT_NE(line.value.value("event", ""), "tracker-loaded") << line.value.dump();
    ASSERT_TRUE(ClickReported(*player, "/replace"));
    const json loaded = AwaitEvent(*player, events_, "tracker-loaded");
    EXPECT_EQ(loaded["items"], 2) << loaded.dump();
    // One row has no preview here: the player asks, and Download All fetches it.
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Download the previews?"));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Download All"));
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    EXPECT_EQ(downloaded["ok"], true) << downloaded.dump();
    // Choosing the project again forgets the rows shown: nothing is left to load.
    ASSERT_NO_FATAL_FAILURE(AwaitTrackerIdle(*player));
    ASSERT_TRUE(ClickReported(*player, "/project_combo"));
    ASSERT_TRUE(ClickReported(*player, "/projects/Demo"));
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-playlists")["ok"], true);
    EXPECT_TRUE(WaitFor([&] { return WindowReport(*player)["replace"].is_null(); }, 30s))
        << WindowReport(*player).dump();
    Quit(*player);
}

// With a clip of the reviewer's own in the playlist, Replace asks first:
// Escape keeps the playlist, the question's Replace loads the site's rows.
TEST_F(TrackerWindowEndToEnd, ReplaceAsksBeforeRemovingTheReviewersOwnRows) {
    auto player = Start();
    LoadDocument(*player, "own.qjl", json{{"playlist", {{{"path", (dir_ / "preview.mp4").string()}}}}});
    ASSERT_NO_FATAL_FAILURE(ChooseDailiesInTheWindow(*player));
    ASSERT_TRUE(ClickReported(*player, "/replace"));
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Replace the playlist?"));
    const std::string question = testsupport::ReadScreenText(dir_.Path(), QuestionBox(*player));
    EXPECT_NE(question.find("1 row you opened yourself will be removed"), std::string::npos) << question;
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return WindowReport(*player).value("question", "?").empty(); }, 30s));
    // Nothing was fetched: the tracker is idle and no load was announced.
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["tracker"]["task"], "idle");
    for (const testsupport::ReceivedLine& line : player->TakeEvents(0ms))
        EXPECT_NE(line.value.value("event", ""), "tracker-loaded") << line.value.dump();
    ASSERT_TRUE(ClickReported(*player, "/replace"));  // again
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Replace the playlist?"));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Replace"));
    const json loaded = AwaitEvent(*player, events_, "tracker-loaded");
    EXPECT_EQ(loaded["items"], 2) << loaded.dump();
    // The site's two rows took the place of the reviewer's clip.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const json saved = ReadJsonOr(Profile("autosave.qjl"));
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2 &&
                   saved["playlist"][0].contains("x_tracking");
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    Quit(*player);
}

// While the player hosts a review session the queued previews wait; leaving
// the session lets them download.
TEST_F(TrackerEndToEnd, PreviewsWaitWhileAReviewSessionIsOpen) {
    if (!network_refusal_.empty())
        SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << network_refusal_;
    auto player = Start();
    ConnectToSite(*player);
    LoadSitePlaylist(*player);
    AskOk(*player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    EXPECT_EQ(AskOk(*player, {{"cmd", "tracker-download-media"}, {"all", true}})["queued"], 1);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 5));
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["tracker"]["downloads_queued"], 1);
    for (const testsupport::ReceivedLine& line : player->TakeEvents(0ms))
        EXPECT_NE(line.value.value("event", ""), "tracker-download-done") << line.value.dump();

    AskOk(*player, {{"cmd", "session-leave"}});
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    EXPECT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(downloaded["index"], 0);
    Quit(*player);
}

// What goes to the site with a published note: a suite of its own beside
// the tracker suite, so each stays under a minute.
class TrackerPublishEndToEnd : public TrackerEndToEnd {};

// A frame drawn on goes with the note as a picture of that frame, named by
// the frame number the reviewer sees, and the note names the frame.
TEST_F(TrackerPublishEndToEnd, ADrawnFrameGoesAsAPictureOfThatFrame) {
    GiveReviewerName();
    auto player = Start();
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    json& row = saved["playlist"][0];
    row["path"] = (dir_ / "preview.mp4").string();
    row["notes"] = "Soften the rim";
    const json stroke = {{"points", json::array({{{"x", 0.2}, {"y", 0.3}}, {{"x", 0.6}, {"y", 0.5}}})},
                         {"color", {1, 0, 0, 1}},
                         {"size", 80}};
    row["annotations"] = {{"12", {{"strokes", json::array({stroke})}}}};
    saved["playlist"].erase(1);
    LoadDocument(*player, "drawn.qjl", saved);
    const json reply = AskOk(*player, {{"cmd", "tracker-publish"}});
    EXPECT_EQ(reply["notes"], 1) << reply.dump();
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump() << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    const json comment = site_->Comments()[0];
    const std::string text = comment["text"];
    EXPECT_TRUE(text.starts_with("Reviewer: ") && text.ends_with("\nSoften the rim\n[f1013]")) << text;
    ASSERT_EQ(comment["files"].size(), 1u) << comment.dump();
    EXPECT_EQ(comment["files"][0]["name"], "f1013.png");
    EXPECT_GT(comment["files"][0]["bytes"].get<int>(), 100);
    // The stroke crosses the blue bar of the test picture: red on its line, blue above it.
    const std::filesystem::path picture = site_->UploadDir() / "f1013.png";
    const std::array<int, 3> on_line = testsupport::OiiotoolFirstPixel(picture, {"--cut", "1x1+70+37"}, dir_.Path());
    const std::array<int, 3> above = testsupport::OiiotoolFirstPixel(picture, {"--cut", "1x1+70+8"}, dir_.Path());
    EXPECT_TRUE(on_line[0] > 200 && on_line[1] < 60 && on_line[2] < 60)
        << on_line[0] << "," << on_line[1] << "," << on_line[2];
    EXPECT_TRUE(above[2] > 200 && above[0] < 60) << above[0] << "," << above[1] << "," << above[2];
    // The picture was made for this sending only.
    EXPECT_TRUE(std::filesystem::is_empty(Profile("tracker-publish"))) << player->Log();
    Quit(*player);
}

// A picture attached to a note goes with the published note under its own
// name and bytes, copied for the sending only.
TEST_F(TrackerPublishEndToEnd, ANotesPictureGoesWithThePublishedNote) {
    GiveReviewerName();
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "48x32", "3", "--fill:color=1,0.5,0", "0,0,48,32", "-o",
                                       (dir_ / "ref.png").string()}),
              0);
    const std::string picture = testsupport::ReadWholeFile(dir_ / "ref.png");
    auto player = Start();
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["path"] = (dir_ / "preview.mp4").string();
    saved["playlist"][0]["notes"] = "Match this orange";
    saved["playlist"].erase(1);
    LoadDocument(*player, "pictured.qjl", saved);
    AskOk(*player, {{"cmd", "note-attach"}, {"row", 0}, {"path", (dir_ / "ref.png").string()}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json rows = AskOk(*player, {{"cmd", "status"}})["note_attachments"].value("rows", json::array());
            return !rows.empty() && rows[0].value("attachments", json::array()).size() == 1;
        },
        30s))
        << player->Log();
    const json reply = AskOk(*player, {{"cmd", "tracker-publish"}});
    EXPECT_EQ(reply["notes"], 1) << reply.dump();
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump() << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    const json comment = site_->Comments()[0];
    ASSERT_EQ(comment["files"].size(), 1u) << comment.dump();
    EXPECT_EQ(comment["files"][0]["name"], "ref.png");
    EXPECT_EQ(testsupport::ReadWholeFile(site_->UploadDir() / "ref.png"), picture);
    EXPECT_TRUE(std::filesystem::is_empty(Profile("tracker-publish"))) << player->Log();
    Quit(*player);
}

// File > Publish Notes to Tracker... asks first about the missing preview
// and fetches it on Download All; then its Publish button sends the note.
TEST_F(TrackerPublishEndToEnd, ThePublishStripSendsTheNoteAndDownloadAllFetchesThePreview) {
    GiveReviewerName();
    auto player = Start();
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["notes"] = "Warm up the key light";
    LoadDocument(*player, "review.qjl", saved);
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player, "File", "Publish Notes"));
    // The window asks about the missing preview first, in its own question.
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Download the previews?"));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Download All"));
    const json downloaded = AwaitEvent(*player, events_, "tracker-download-done");
    EXPECT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(downloaded["index"], 0);
    ASSERT_TRUE(ClickReported(*player, "/publish"));
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Publish notes?"));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Publish"));  // the name known
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_NE(site_->Comments()[0]["text"].get<std::string>().find("Warm up the key light"), std::string::npos);
    Quit(*player);
}

// The Tracker window's Publish section: a row ticked off stays home, the
// confirmation asks a new user's name and signs the note with it, and a dry
// run of the other row lists its requests in the report and posts nothing.
TEST_F(TrackerWindowEndToEnd, ThePublishSectionSendsOnlyTheTickedRowAndDryRunsTheOther) {
    auto player = Start();  // no name chosen yet
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["notes"] = "Warm up the key light";
    saved["playlist"][1]["notes"] = "Trim the head";
    LoadDocument(*player, "review.qjl", saved);
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player, "File", "Publish Notes"));
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Download the previews?"));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Later"));  // no preview download now
    ASSERT_TRUE(testsupport::WaitFor([&] { return WindowReport(*player).value("question", "?").empty(); }, 30s));
    const std::string section = testsupport::ReadScreenText(dir_.Path(), TrackerWindowBox(*player));
    EXPECT_NE(section.find("Warm up the key light"), std::string::npos) << section;
    EXPECT_NE(section.find("Trim the head"), std::string::npos) << section;  // the note text as it will go

    ASSERT_TRUE(ClickReported(*player, "/ticks/2. SQ01_0020"));  // ticked off
    ASSERT_TRUE(ClickReported(*player, "/publish"));
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Publish notes?"));
    const std::string question = testsupport::ReadScreenText(dir_.Path(), QuestionBox(*player));
    EXPECT_NE(question.find("Publish 1 note to studio (Kitsu)?"), std::string::npos) << question;
    EXPECT_NE(question.find("Your name for these notes:"), std::string::npos) << question;
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Ana Ruiz"}), 0);  // the field has the keys
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Publish"));
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump() << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    const std::string sent = site_->Comments()[0]["text"];
    EXPECT_EQ(sent.rfind("Reviewer: Ana Ruiz\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Warm up the key light"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("Trim the head"), std::string::npos) << sent;  // ticked off
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return ReadJsonOr(Profile("session_config.json")).value("user_name", "") == "Ana Ruiz"; }, 30s))
        << testsupport::ReadWholeFile(Profile("session_config.json"));

    // Now the other row alone, as a dry run.
    ASSERT_TRUE(ClickReported(*player, "/ticks/2. SQ01_0020"));  // ticked again
    ASSERT_TRUE(ClickReported(*player, "/ticks/1. SQ01_0010"));  // ticked off, published already
    ASSERT_TRUE(ClickReported(*player, "/dry_run"));
    ASSERT_NO_FATAL_FAILURE(AwaitQuestion(*player, "Publish notes?"));
    const std::string dry_question = testsupport::ReadScreenText(dir_.Path(), QuestionBox(*player));
    EXPECT_NE(dry_question.find("Dry run: show the requests of 1 note for studio (Kitsu)? Only reads are sent."),
              std::string::npos)
        << dry_question;
    ASSERT_TRUE(ClickReported(*player, "/question_buttons/Show the requests"));
    const json dry = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(dry["dry_run"], true) << dry.dump();
    ASSERT_EQ(dry["requests"].size(), 1u) << dry.dump();
    EXPECT_EQ(dry["requests"][0]["index"], 1);
    EXPECT_EQ(site_->Comments().size(), 1u);  // nothing posted

    // The report, titled "Dry Run", opens each row's requests.
    ASSERT_TRUE(BringIntoView(*player, "/requests/2"));
    const std::string report = testsupport::ReadScreenText(dir_.Path(), TrackerWindowBox(*player));
    EXPECT_NE(report.find("Dry Run"), std::string::npos) << report;
    EXPECT_NE(report.find("[Already published]"), std::string::npos) << report;
    EXPECT_NE(report.find("0020: dry run: 1 request(s)"), std::string::npos) << report;
    ASSERT_TRUE(ClickReported(*player, "/requests/2"));
    WheelDownOverWindow(*player);  // the opened node's lines lie under it
    const std::string opened = testsupport::ReadScreenText(dir_.Path(), TrackerWindowBox(*player));
    EXPECT_NE(opened.find("POST /api/actions/tasks/t2/comment"), std::string::npos) << opened;
    Quit(*player);
    ExpectPasswordNowhere(*player);
}

// A new user publishes from the Review Notes tab's tracker strip: the
// automation channel is refused for want of a name, the strip's dialog
// hands over to the Tracker window's name question, and the typed name
// signs the note and is kept. The cards say how each row is linked.
TEST_F(TrackerPublishEndToEnd, TheNotesTabPublishesAfterAskingANewUsersName) {
    auto player = Start();  // no name chosen yet
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["notes"] = "Warm up the key light";
    LoadDocument(*player, "review.qjl", saved);
    const std::optional<json> refused = player->Ask({{"cmd", "tracker-publish"}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("status", ""), "error");
    EXPECT_EQ(refused->value("reason", "").rfind("name_needed: ", 0), 0u) << refused->dump();

    json report = OpenNotesTab(*player, 2);
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            report = NotesReport(*player);
            return report["tracker"].is_object() && report["tracker"].value("quick_label", "") == "Publish (1)";
        },
        30s))
        << report.dump();
    EXPECT_EQ(report["tracker"]["status_text"], "Connected to studio");
    EXPECT_EQ(report["cards"][0]["tracker_text"].get<std::string>().rfind("Kitsu \xC2\xB7 ", 0), 0u)
        << report["cards"][0].dump();
    EXPECT_EQ(report["cards"][0]["publish_state"], 1);  // to publish
    EXPECT_TRUE(report["cards"][0]["mark"].is_array()) << "the card's mark is drawn: " << report["cards"][0].dump();
    // The chooser offers the configured site beside the engine to come.
    EXPECT_EQ(report["tracker"]["entries"],
              json::array({{{"label", "Dovrane Engine (coming soon)"}, {"site", ""}, {"enabled", false}},
                           {{"label", "studio (Kitsu)"}, {"site", "studio"}, {"enabled", true}}}))
        << report["tracker"].dump();
    EXPECT_EQ(report["publish_n"], report["tracker"]["quick"]) << "the strip's controls stand on their own too";
    EXPECT_EQ(report["tracker_list"], report["tracker"]["combo"]);
    ASSERT_TRUE(ClickRect(report["publish_n"]));
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            report = NotesReport(*player);
            return report["tracker"].is_object() && report["tracker"]["dialog"].value("shown", false);
        },
        30s))
        << report.dump();
    EXPECT_EQ(report["tracker"]["dialog"]["plan"], "1 to send to studio: 1 note, 1 status");
    // The dialog sizes itself on its first frames: its buttons are where a later frame drew them.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    report = NotesReport(*player);
    ASSERT_TRUE(ClickRect(report["tracker"]["dialog"]["publish"]));
    // The Tracker window asks for the name, its field holding the keyboard
    // (the question about the missing preview waits for it).
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 5));
    EXPECT_TRUE(site_->Comments().empty());
    report = NotesReport(*player);
    EXPECT_EQ(report["tracker"]["message"], "") << report["tracker"].dump();
    EXPECT_FALSE(report["tracker"]["dialog"].value("shown", true)) << report["tracker"].dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Ana Ruiz"}), 0);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump() << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["text"].get<std::string>().rfind("Reviewer: Ana Ruiz\n", 0), 0u)
        << site_->Comments()[0].dump();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return ReadJsonOr(Profile("session_config.json")).value("user_name", "") == "Ana Ruiz"; }, 30s))
        << testsupport::ReadWholeFile(Profile("session_config.json"));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            report = NotesReport(*player);
            return report["cards"].is_array() && !report["cards"].empty() &&
                   report["cards"][0].value("publish_state", 0) == 2;
        },
        30s))
        << report.dump();
    // Known now, the name is not asked again: the automation channel publishes.
    saved["playlist"][0]["notes"] = "Warm up the key light, and the fill";
    LoadDocument(*player, "review.qjl", saved);
    EXPECT_EQ(AskOk(*player, {{"cmd", "tracker-publish"}})["notes"], 1);
    EXPECT_EQ(AwaitEvent(*player, events_, "tracker-publish-done")["published"], 1);
    Quit(*player);
    ExpectPasswordNowhere(*player);
}

// A link handed to the player at launch signs in with the kept password,
// loads the task it names as the playlist and shows its version.
TEST_F(TrackerEndToEnd, ALinkAtLaunchOpensItsTaskFromTheSite) {
    const std::string task = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
    auto player = Start("dovranereview://kitsu?entity_type=Task&ids=" + task + "&server_hostname=127.0.0.1");
    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = AskOk(*player, {{"cmd", "status"}})["tracker"];
            return status["open_link"]["state"] != "opening" && status["open_link"]["state"] != "none";
        },
        90s))
        << status.dump() << player->Log();
    EXPECT_EQ(status["open_link"], (json{{"state", "opened"}, {"reason", ""}})) << player->Log();
    EXPECT_EQ(status["site"], "studio");
    EXPECT_NE(player->Log().find("[Tracker] [OpenLink] kitsu Task (1 selected, 1 shown) from 127.0.0.1"),
              std::string::npos);
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            saved = ReadJsonOr(Profile("autosave.qjl"));
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 1;
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["task_id"], task);
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["version_id"], "pf6");
    Quit(*player);
    ExpectPasswordNowhere(*player);
}

// At the Essential level the inspector names the connected site in its link
// pill; Publish opens the publish dialog with the statuses ticked, and its
// Publish sends the note.
TEST_F(TrackerPublishEndToEnd, TheEssentialInspectorsPublishSendsTheNoteThroughTheDialog) {
    testsupport::WriteWholeFile(Profile("session_config.json"),
                                json{{"user_name", "Ana Reviewer"}, {"ui_level", "essential"}}.dump());
    auto player = Start();
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["path"] = (dir_ / "preview.mp4").string();
    saved["playlist"][0]["notes"] = "Warmer key";
    saved["playlist"].erase(1);
    LoadDocument(*player, "essential.qjl", saved);
    const auto inspector = [&] {
        return AskOk(*player, {{"cmd", "status"}})["ui_level_ui"]["essential"].value("inspector", json(nullptr));
    };
    json shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = inspector();
            return shown.is_object() && shown.value("publish_label", "") == "Publish (1)";
        },
        30s))
        << shown.dump();
    EXPECT_EQ(shown["link_pill"], "Connected to studio");
    // Under the notes and the session card, Publish may stand below the scroll area's edge: scrolled to.
    const json publish = testsupport::ScrolledIntoEssentialInspector(
        *player, [](const json& inspector) { return inspector["publish"]; });
    ASSERT_TRUE(testsupport::ScriptedClickRect(*player, publish));
    json dialog;
    ASSERT_TRUE(WaitFor(
        [&] { return (dialog = inspector()["publish_dialog"]).is_object() && dialog["publish"].is_array(); }, 20s))
        << inspector().dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*player, dialog["publish"])) << dialog.dump();
    const json done = AwaitEvent(*player, events_, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump() << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_TRUE(site_->Comments()[0]["text"].get<std::string>().find("Warmer key") != std::string::npos);
    EXPECT_TRUE(WaitFor([&] { return inspector().value("publish_label", "") == "Publish (0)"; }, 20s));
    Quit(*player);
}

// The close breaks the hung request: its thread ends within the close's
// patience, and nothing is left behind to end on its own.
TEST_F(TrackerEndToEnd, QuitDuringAHungRequestBreaksIt) {
    auto player = Start();
    ConnectToSite(*player);
    site_->Hang();
    AskOk(*player, {{"cmd", "tracker-projects"}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json requests = site_->Requests();
            return requests.is_array() && !requests.empty() && requests.back() == "GET /api/data/projects/open";
        },
        30s));
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    testsupport::ExpectTrackerStoppedAtClose(*player);
}

}  // namespace

// A review closed with a note the site has not had yet is recalled at the
// next start, once; the start after that says nothing more.
TEST_F(TrackerEndToEnd, AReviewLeftUnpublishedIsRecalledOnceAtTheNextStart) {
    auto player = Start();
    ConnectToSite(*player);
    AskOk(*player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "pl1"}});
    ASSERT_EQ(AwaitEvent(*player, events_, "tracker-loaded")["ok"], true);
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            saved = ReadJsonOr(Profile("autosave.qjl"));
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    saved["playlist"][0]["notes"] = "Warm up the key light";
    testsupport::WriteWholeFile(dir_ / "review.qjl", saved.dump());
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json now = ReadJsonOr(Profile("autosave.qjl"));
            return now.is_object() && now["playlist"].is_array() && !now["playlist"].empty() &&
                   now["playlist"][0].value("notes", "") == "Warm up the key light";
        },
        60s))
        << testsupport::ReadWholeFile(Profile("autosave.qjl"));
    Quit(*player);

    const std::string reminder = "[Review] the last close left the review unpublished: reminded";
    auto again = Start();
    EXPECT_TRUE(testsupport::WaitFor([&] { return again->Log().find(reminder) != std::string::npos; }, 30s))
        << again->Log();
    Quit(*again);
    auto third = Start();
    AskOk(*third, {{"cmd", "status"}});
    EXPECT_EQ(third->Log().find(reminder), std::string::npos) << "said once";
    Quit(*third);
}

// Finish Review against the site, as a suite of its own: the decided row is
// published from the File menu's entry, a close with a decision still to
// send asks first, and the next start reminds of what was left.
class FinishReviewTrackerEndToEnd : public TrackerEndToEnd {
protected:
    static json Finish(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["ui_level_ui"].value("finish_review", json::object());
    }

    // File, then the entry whose label holds `word`, each where the menu
    // reports it; the "Finish Review..." entry by the rectangle Finish Review
    // reports of it.
    bool ChooseFromFileMenu(PlayerProcess& player, const std::string& word) {
        if (word != "Finish") return testsupport::ChooseMenuBarEntry(player, "File", word);
        if (!testsupport::HoverAndClickCorners(player, testsupport::SettledRect(player, [](json& status) {
                                                   return testsupport::MenuBarItemRect(status, "File");
                                               })))
            return false;
        json item;
        return testsupport::WaitFor([&] { return (item = Finish(player)["menu_item"]).is_array(); }, 30s) &&
               ClickRect(item);
    }

    bool ClickFinishButton(PlayerProcess& player, const std::string& label, const char* where = "buttons") {
        json state;
        if (!testsupport::WaitFor(
                [&] {
                    state = Finish(player);
                    const json& holder = std::string(where) == "buttons" ? state : state["close_question"];
                    return holder.is_object() && holder["buttons"].contains(label);
                },
                30s)) {
            ADD_FAILURE() << "no button " << label << ": " << state.dump();
            return false;
        }
        // The dialog sizes itself on its first frames: its buttons are where a later frame drew them.
        if (!testsupport::WaitForDrawnFrames(player, 3)) return false;
        state = Finish(player);
        const json& holder = std::string(where) == "buttons" ? state : state["close_question"];
        const json rect = holder.is_object() ? holder["buttons"][label] : json();
        const auto window = testsupport::WindowBox();
        // A button that closes the player is not followed by drawn frames.
        const bool clicked =
            rect.is_array() && window &&
            testsupport::ClickAt(window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                 window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
        EXPECT_TRUE(clicked) << label << ": " << state.dump();
        return clicked;
    }
};

TEST_F(FinishReviewTrackerEndToEnd, PublishesTheDecidedRowAsksAtCloseAndRemindsAtTheNextStart) {
    GiveReviewerName();
    auto player = Start();
    ConnectToSite(*player);
    json saved = LoadSitePlaylist(*player);
    ASSERT_EQ(saved["playlist"].size(), 2u);
    saved["playlist"][0]["notes"] = "Warm up the key light";
    saved["playlist"][0]["status"] = 1;
    LoadDocument(*player, "review.qjl", saved);

    ASSERT_TRUE(ChooseFromFileMenu(*player, "Finish")) << Finish(*player).dump();
    ASSERT_TRUE(ClickFinishButton(*player, "Publish Anyway")) << "one row has no decision";
    const json finished = AwaitEvent(*player, events_, "review-finished");
    EXPECT_EQ(
        finished,
        (json{{"event", "review-finished"}, {"published", true}, {"notes", 1}, {"statuses", 1}, {"not_linked", 0}}))
        << player->Log();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_NE(site_->Comments()[0]["text"].get<std::string>().find("Warm up the key light"), std::string::npos);
    json state;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (state = Finish(*player))["text"] == "Review published: 1 note, 1 status"; }, 30s))
        << state.dump();
    EXPECT_EQ(state["stage"], "published");
    ASSERT_TRUE(ClickFinishButton(*player, "Keep Working"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Finish(*player)["stage"] == "idle"; }, 30s));

    // The second shot decided after the publication: closing asks first.
    saved["playlist"][0]["notes"] = "Warm up the key light, and the fill";
    LoadDocument(*player, "review.qjl", saved);
    ASSERT_TRUE(ChooseFromFileMenu(*player, "Quit"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return (state = Finish(*player))["close_question"].is_object(); }, 30s))
        << state.dump() << player->Log();
    EXPECT_EQ(state["close_question"]["text"], "This review has 1 unpublished note or status.");
    EXPECT_TRUE(state["close_question"]["buttons"].contains("Publish and Close"));
    ASSERT_TRUE(ClickFinishButton(*player, "Close Without Publishing", "close_question"));
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();

    // The next start reminds of it once; "Publish and Close" then sends it
    // and the player closes by itself.
    auto again = Start();
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return !(state = Finish(*again))["reminder"].get<std::string>().empty(); }, 30s));
    EXPECT_EQ(state["reminder"], "Unpublished review: 1 note or status of review was not sent.");
    ConnectToSite(*again);
    LoadDocument(*again, "review.qjl", saved);
    ASSERT_TRUE(ChooseFromFileMenu(*again, "Quit"));
    ASSERT_TRUE(ClickFinishButton(*again, "Publish and Close", "close_question"));
    EXPECT_EQ(again->WaitForExit(60s), std::optional<int>(0)) << again->Log();
    EXPECT_EQ(site_->Comments().size(), 2u);
    EXPECT_EQ(ReadJsonOr(Profile("session_config.json")).value("unpublished_review", json()), json())
        << "nothing was left to remind of";
}
