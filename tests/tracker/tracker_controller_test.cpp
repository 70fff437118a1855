#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/credential_store.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/temp_dir.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"
#include "tracker/tracker_site_file.h"

namespace {

using nlohmann::json;
using testsupport::FakeKitsuSite;
using testsupport::PrivateKeyring;
using testsupport::TempDir;

constexpr const char* kPassword = "s3cret-kitsu-pass";

// A controller wired as the player wires it, over a playlist held here.
struct Harness {
    explicit Harness(const std::filesystem::path& profile) {
        tracker.profile_folder = profile.string();
        tracker.connector_factory = MakeTrackerConnector;
        tracker.secret_store = std::make_shared<CredentialStoreSecrets>(profile.string());
        tracker.hooks.send_event = [this](const std::string& line) { events.push_back(json::parse(line)); };
        tracker.hooks.playlist_rows = [this] { return rows; };
        tracker.hooks.reviewer_name = [] { return std::string("Rita"); };
        tracker.hooks.load_items = [this](std::vector<PlaylistItem> loaded, bool append) {
            if (!append) rows.clear();
            for (PlaylistItem& row : loaded) rows.push_back(std::move(row));
        };
        tracker.hooks.record_published = [this](int32_t row, const std::string&, const std::string&,
                                                const PublishedNote& note) { rows[row].x_tracking.published = note; };
        tracker.hooks.record_download = [this](int32_t row, const std::string&, const std::string& path) {
            rows[row].path = path;
        };
        tracker.LoadSites((profile / "trackers.json").string());
    }

    // Runs the main loop's passes until the event arrives; the event.
    json Await(const std::string& name) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            tracker.Tick();
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (events[i]["event"] != name) continue;
                json found = events[i];
                events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
                return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no " << name << " event";
        return json::object();
    }

    json Ask(const std::string& command, json request = json::object()) {
        request["cmd"] = command;
        return json::parse(tracker.HandleCommand(command, request));
    }

    TrackerController tracker;
    std::vector<PlaylistItem> rows;
    std::vector<json> events;
};

void WriteSiteFile(const std::filesystem::path& profile, const FakeKitsuSite& site,
                   const json& status_map = {{"approved", "done"}}) {
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "trackers.json",
                                json{{"sites", {{{"id", "studio"},
                                                 {"kind", "kitsu"},
                                                 {"base_url", site.BaseUrl()},
                                                 {"user", "alice@example.com"},
                                                 {"ca_cert_file", site.CaFile()},
                                                 {"status_map", status_map}}}}}
                                    .dump());
}

class TrackerRoad : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteWholeFile(folder_.Path() / "preview.mp4", std::string(4096, 'v'));
        site_ = std::make_unique<FakeKitsuSite>(folder_.Path() / "site", kPassword, folder_.Path() / "preview.mp4");
        ASSERT_TRUE(site_->Running());
        WriteSiteFile(profile_, *site_);
    }

    TempDir folder_;
    std::filesystem::path profile_ = folder_.Path() / "profile";
    std::unique_ptr<FakeKitsuSite> site_;
};

// The whole road: the secret from the keyring, the playlist as rows, a
// preview downloaded, a note published once and never again while unchanged.
TEST_F(TrackerRoad, KeyringSecretLoadDownloadAndPublishOnce) {
    PrivateKeyring keyring(folder_.Path() / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    ASSERT_TRUE(keyring.Seed(TrackerCredentialTarget(site_->SiteKey()), "alice@example.com", kPassword));

    Harness harness(profile_);
    EXPECT_EQ(harness.Ask("tracker-connect", {{"site", "studio"}})["queued"], true);
    const json connected = harness.Await("tracker-connected");
    ASSERT_EQ(connected["ok"], true) << connected.dump();
    EXPECT_EQ(connected["user"], "Alice Reviewer");

    EXPECT_EQ(harness.Ask("tracker-load-playlist", {{"playlist_id", "pl1"}})["status"], "ok");
    const json loaded = harness.Await("tracker-loaded");
    EXPECT_EQ(loaded["items"], 2);
    EXPECT_EQ(loaded["missing_media"], 2);
    ASSERT_EQ(harness.rows.size(), 2u);
    EXPECT_EQ(harness.rows[0].x_tracking.task_id, "t1");
    EXPECT_EQ(harness.rows[0].x_tracking.tracker_site, site_->SiteKey());

    EXPECT_EQ(harness.Ask("tracker-download-media", {{"index", 0}})["queued"], true);
    const json downloaded = harness.Await("tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(testsupport::ReadWholeFile(harness.rows[0].path), std::string(4096, 'v'));
    EXPECT_EQ(harness.rows[0].path.rfind((profile_ / "tracker-media").string(), 0), 0u);
    // A fresh kept copy serves the next download without asking the site.
    harness.Ask("tracker-download-media", {{"index", 0}});
    ASSERT_EQ(harness.Await("tracker-download-done")["ok"], true);
    const json requests = site_->Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /api/movies/originals/preview-files/pf1.mp4"), 1);
    // The row still processing on the site cannot be fetched.
    EXPECT_EQ(harness.Ask("tracker-download-media", {{"index", 1}})["status"], "error");

    harness.rows[0].notes = "Please warm up the key light";
    EXPECT_EQ(harness.Ask("tracker-publish")["notes"], 1);
    json done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["text"], "Reviewer: Rita\nPlease warm up the key light");
    EXPECT_FALSE(harness.rows[0].x_tracking.published.hash.empty());

    harness.Ask("tracker-publish");
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["skipped"], 1);
    EXPECT_EQ(site_->Comments().size(), 1u);

    // A note holding bytes that are not UTF-8 (a hand-edited playlist) still goes out, mended.
    harness.rows[1].notes = "Bad \xff byte";
    harness.rows[1].x_tracking.task_id = "t2";
    harness.Ask("tracker-publish", {{"items", {1}}});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 2u);
    EXPECT_EQ(site_->Comments()[1]["text"], "Reviewer: Rita\nBad \xef\xbf\xbd byte");

    // A decision alone goes as a status on the site, mapped by the site file.
    harness.rows[0].status = 1;
    harness.Ask("tracker-publish", {{"status", true}});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["statuses"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 3u);
    EXPECT_EQ(site_->Comments()[2]["task_status_id"], "st2");
    for (const std::string& text : {testsupport::ReadWholeFile(profile_ / "trackers.json")})
        EXPECT_EQ(text.find(kPassword), std::string::npos);
}

// A password typed once with Remember lives in the keyring only, and the next
// run signs in with it.
TEST_F(TrackerRoad, RememberedPasswordGoesToTheKeyringAndServesTheNextRun) {
    PrivateKeyring keyring(folder_.Path() / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    {
        Harness harness(profile_);
        harness.tracker.Connect("studio", kPassword, true);
        ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
        EXPECT_EQ(harness.tracker.StoreEncrypted(), std::optional<bool>(true));
    }
    std::string message;
    CredentialStore store = CredentialStore::Open(profile_.string());
    EXPECT_EQ(store.Read(TrackerCredentialTarget(site_->SiteKey()), "alice@example.com", message),
              std::optional<std::string>(kPassword));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(profile_)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kPassword), std::string::npos) << entry.path();
    }

    Harness next_run(profile_);
    // The first listing does not know yet and asks the store; the next one knows.
    EXPECT_TRUE(next_run.Ask("tracker-sites")["sites"][0]["has_secret"].is_null());
    json listed;
    for (int i = 0; i < 3000 && !listed.is_boolean(); ++i) {
        next_run.tracker.Tick();
        listed = next_run.Ask("tracker-sites")["sites"][0]["has_secret"];
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(listed, true);
    EXPECT_EQ(next_run.Ask("tracker-sites").dump().find(kPassword), std::string::npos);
    next_run.Ask("tracker-connect", {{"site", "studio"}});
    EXPECT_EQ(next_run.Await("tracker-connected")["ok"], true);

    // Forgetting the site takes it and its password away.
    EXPECT_EQ(next_run.Ask("tracker-disconnect", {{"forget", true}})["status"], "ok");
    EXPECT_FALSE(next_run.tracker.Connected());
    EXPECT_TRUE(next_run.tracker.Sites().empty());
    for (int i = 0; i < 3000 && next_run.tracker.StateLabel() != "idle"; ++i) {
        next_run.tracker.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(store.Read(TrackerCredentialTarget(site_->SiteKey()), "alice@example.com", message), std::nullopt);
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"))["sites"], json::array());
}

TEST_F(TrackerRoad, WithoutAnySecretTheConnectionSaysWhereToPutIt) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder_.Path() / "no-bus").string());
    Harness harness(profile_);
    harness.Ask("tracker-connect", {{"site", "studio"}});
    const json connected = harness.Await("tracker-connected");
    EXPECT_EQ(connected["ok"], false);
    EXPECT_EQ(connected["reason"], "auth_failed: no Password for this site: type it in File > Tracker... (Edit)");
    EXPECT_EQ(harness.Ask("tracker-projects")["reason"], "not_connected: connect first (tracker-connect)");
}

TEST_F(TrackerRoad, AnEmptyStatusMapIsProposedFromTheSiteAndKept) {
    WriteSiteFile(profile_, *site_, json::object());
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {{"site", "studio"}});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    EXPECT_NE(harness.tracker.ConnectionText().find("Status map proposed from the site: pending -> wfa, approved -> done, "
                                                     "not_approved -> retake"),
              std::string::npos)
        << harness.tracker.ConnectionText();
    const json saved = json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"));
    EXPECT_EQ(saved["sites"][0]["status_map"], (json{{"approved", "done"}, {"not_approved", "retake"}, {"pending", "wfa"}}));
}

TEST_F(TrackerRoad, ClosingDuringAHungRequestEndsPromptly) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {{"site", "studio"}});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    site_->Hang();
    harness.Ask("tracker-projects");
    ASSERT_TRUE([&] {
        for (int i = 0; i < 600 && harness.tracker.StateLabel() != "listing"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return harness.tracker.StateLabel() == "listing";
    }());
    const auto start = std::chrono::steady_clock::now();
    harness.tracker.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(TrackerAutomationRefusals, RefusalsComeBeforeAnyWork) {
    TempDir folder;
    Harness harness(folder.Path());
    const struct {
        const char* command;
        json request;
        const char* reason;
    } cases[] = {
        {"tracker-connect", {{"site", "studio"}, {"Password", "x"}}, "no secret goes through the IPC"},
        {"tracker-projects", {{"TOKEN", "x"}}, "no secret goes through the IPC"},
        {"tracker-connect", json::object(), "missing 'site' (a site id of tracker-sites)"},
        {"tracker-connect", {{"site", "nowhere"}}, "unknown site 'nowhere' (tracker-sites lists them)"},
        {"tracker-load-playlist", {{"playlist_id", "p"}, {"mode", "merge"}}, "'mode' is replace or append"},
        {"tracker-load-playlist", {{"playlist_id", "p"}}, "not_connected: connect first (tracker-connect)"},
        {"tracker-publish", {{"items", {0, "x"}}}, "'items' is an array of playlist indices"},
        {"tracker-download-media", json::object(), "missing 'index' (a playlist index), or \"all\": true, or \"later\": true"},
        {"tracker-frobnicate", json::object(), "unknown tracker command"},
    };
    for (const auto& c : cases) {
        const json reply = harness.Ask(c.command, c.request);
        EXPECT_EQ(reply["status"], "error") << c.command;
        EXPECT_EQ(reply["reason"].get<std::string>().rfind(c.reason, 0), 0u) << c.command << ": " << reply.dump();
    }
    EXPECT_EQ(harness.Ask("tracker-disconnect")["status"], "ok");
}

}  // namespace
