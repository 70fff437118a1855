#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "net/credential_store.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/temp_dir.h"
#include "tracker/publish_renders.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_commands.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"
#include "tracker/tracker_note_text.h"
#include "tracker/tracker_site_file.h"
#include "tracker/ui/publish_summary.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window.h"

namespace tracker_controller_test {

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
                                                const PublishedNote& note) {
            rows[row].x_tracking.Edit().published = note;
        };
        tracker.hooks.record_download = [this](int32_t row, const std::string&, const std::string& path) {
            rows[row].path = path;
        };
        tracker.hooks.show_linked_version = [this](const std::string& version_id, const std::string&) {
            shown_version = version_id;
        };
        tracker.hooks.open_tracker_window = [this] { ++window_opened; };
        tracker.hooks.in_review_session = [this] { return in_session; };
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

    // Runs the main loop's passes until the worker has nothing left.
    void AwaitIdle() {
        for (int i = 0; i < 3000 && tracker.StateLabel() != "idle"; ++i) {
            tracker.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        tracker.Tick();
    }

    // Connects to "studio" and loads its playlist "pl1" as rows.
    void ConnectAndLoad() {
        Ask("tracker-connect", {.site = "studio"});
        ASSERT_EQ(Await("tracker-connected")["ok"], true);
        Ask("tracker-load-playlist", {.playlist_id = "pl1"});
        ASSERT_EQ(Await("tracker-loaded")["items"], 2);
    }

    json Ask(const std::string& command, const TrackerCommandArgs& args = {}) {
        return json::parse(tracker.HandleCommand(command, args));
    }

    TrackerController tracker;
    std::vector<PlaylistItem> rows;
    std::vector<json> events;
    std::string shown_version;
    int window_opened = 0;
    bool in_session = false;
};

constexpr const char* kLinkTask = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
constexpr const char* kAssetTask = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
constexpr const char* kDeletedTask = "ffffffff-ffff-4fff-8fff-ffffffffffff";

std::string TaskLink(const std::string& ids, const std::string& extra = "") {
    return "dovranereview://kitsu?entity_type=Task&ids=" + ids + extra + "&server_hostname=127.0.0.1";
}

void WriteSiteFile(const std::filesystem::path& profile, const FakeKitsuSite& site,
                   const json& status_map = {{"approved", "done"}}) {
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "trackers.json", json{{"sites",
                                                                 {{{"id", "studio"},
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
    ASSERT_TRUE(keyring.Seed(TrackerSecretTarget(site_->SiteKey()), "alice@example.com", kPassword));

    Harness harness(profile_);
    EXPECT_EQ(harness.Ask("tracker-connect", {.site = "studio"})["queued"], true);
    const json connected = harness.Await("tracker-connected");
    ASSERT_EQ(connected["ok"], true) << connected.dump();
    EXPECT_EQ(connected["user"], "Alice Reviewer");

    EXPECT_EQ(harness.Ask("tracker-load-playlist", {.playlist_id = "pl1"})["status"], "ok");
    const json loaded = harness.Await("tracker-loaded");
    EXPECT_EQ(loaded["items"], 2);
    EXPECT_EQ(loaded["missing_media"], 2);
    ASSERT_EQ(harness.rows.size(), 2u);
    EXPECT_EQ(harness.rows[0].x_tracking->task_id, "t1");
    EXPECT_EQ(harness.rows[0].x_tracking->tracker_site, site_->SiteKey());

    EXPECT_EQ(harness.Ask("tracker-download-media", {.index = 0})["queued"], true);
    const json downloaded = harness.Await("tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(testsupport::ReadWholeFile(harness.rows[0].path), std::string(4096, 'v'));
    EXPECT_EQ(harness.rows[0].path.rfind((profile_ / "tracker-media").string(), 0), 0u);
    // A fresh kept copy serves the next download without asking the site.
    harness.Ask("tracker-download-media", {.index = 0});
    ASSERT_EQ(harness.Await("tracker-download-done")["ok"], true);
    const json requests = site_->Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /api/movies/originals/preview-files/pf1.mp4"), 1);
    // The row still processing on the site cannot be fetched.
    EXPECT_EQ(harness.Ask("tracker-download-media", {.index = 1})["status"], "error");

    harness.rows[0].notes = "Please warm up the key light";
    EXPECT_EQ(harness.Ask("tracker-publish")["notes"], 1);
    json done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["text"], "Reviewer: Rita\nPlease warm up the key light");
    EXPECT_FALSE(harness.rows[0].x_tracking->published.hash.empty());

    // A record kept with the sent text rather than the row's content fingerprint learns it at the next skip.
    harness.rows[0].x_tracking.Edit().published.content = "Please warm up the key light";
    harness.Ask("tracker-publish");
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["skipped"], 1);
    EXPECT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(RowNotePublishState(harness.rows[0], true), kNotePublished);

    // A note holding bytes that are not UTF-8 (a hand-edited playlist) still goes out, mended.
    harness.rows[1].notes = "Bad \xff byte";
    harness.rows[1].x_tracking.Edit().task_id = "t2";
    harness.Ask("tracker-publish", {.items = std::vector<int64_t>{1}});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 2u);
    EXPECT_EQ(site_->Comments()[1]["text"], "Reviewer: Rita\nBad \xef\xbf\xbd byte");

    // A decision alone goes as a status on the site, mapped by the site file.
    harness.rows[0].status = 1;
    harness.Ask("tracker-publish", {.status = true});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["statuses"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 3u);
    EXPECT_EQ(site_->Comments()[2]["task_status_id"], "st2");
    // A site status picked from the row's menu for its decision goes as it
    // is, even for a decision the site file maps to nothing.
    harness.rows[0].status = 2;
    harness.rows[0].x_tracking.Edit().studio_status = "retake";
    harness.rows[0].x_tracking.Edit().studio_status_of = 2;
    harness.Ask("tracker-publish", {.status = true});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["statuses"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 4u);
    EXPECT_EQ(site_->Comments()[3]["task_status_id"], "st3");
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
    EXPECT_EQ(store.Read(TrackerSecretTarget(site_->SiteKey()), "alice@example.com", message),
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
    next_run.Ask("tracker-connect", {.site = "studio"});
    EXPECT_EQ(next_run.Await("tracker-connected")["ok"], true);

    // Forgetting the site takes it and its password away.
    EXPECT_EQ(next_run.Ask("tracker-disconnect", {.forget = true})["status"], "ok");
    EXPECT_FALSE(next_run.tracker.Connected());
    EXPECT_TRUE(next_run.tracker.Sites().empty());
    for (int i = 0; i < 3000 && next_run.tracker.StateLabel() != "idle"; ++i) {
        next_run.tracker.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(store.Read(TrackerSecretTarget(site_->SiteKey()), "alice@example.com", message), std::nullopt);
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"))["sites"], json::array());
}

// A kept password belongs to the address and user: forgetting one of two
// sites on them keeps it; a password typed this run stays with its address
// and user when an edit moves the site elsewhere.
TEST_F(TrackerRoad, SecretsStayWithTheirAddressAndUser) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder_.Path() / "no-bus").string());
    json sites = json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"));
    json mirror = sites["sites"][0];
    mirror["id"] = "mirror";
    mirror["base_url"] = site_->BaseUrl() + "/";
    sites["sites"].push_back(mirror);
    testsupport::WriteWholeFile(profile_ / "trackers.json", sites.dump());
    const std::string target = TrackerSecretTarget(site_->SiteKey());
    CredentialStore store = CredentialStore::OpenPlainFile(profile_.string());
    std::string message;
    ASSERT_TRUE(store.Store(target, "alice@example.com", kPassword, message)) << message;

    Harness harness(profile_);
    harness.tracker.Forget("mirror");
    harness.AwaitIdle();
    EXPECT_EQ(store.Read(target, "alice@example.com", message), std::optional<std::string>(kPassword)) << message;

    TrackerSiteConfig edited = harness.tracker.Sites().at(0);
    ASSERT_TRUE(harness.tracker.SaveTrackerSite(edited, "studio", "typed-this-run").empty());
    edited.user = "bob@example.com";
    ASSERT_TRUE(harness.tracker.SaveTrackerSite(edited, "studio", "").empty());
    harness.tracker.Connect("studio", "", false);
    const json connected = harness.Await("tracker-connected");
    EXPECT_EQ(connected["ok"], false);
    EXPECT_NE(connected["reason"].get<std::string>().find("no Password for this site"), std::string::npos)
        << connected.dump();

    edited.user = "alice@example.com";
    ASSERT_TRUE(harness.tracker.SaveTrackerSite(edited, "studio", "").empty());
    harness.tracker.Forget("studio");
    harness.AwaitIdle();
    EXPECT_EQ(store.Read(target, "alice@example.com", message), std::nullopt);
}

// A path the site names becomes a row only when it is a file or a folder:
// a FIFO or a device would block or never end when the player reads it.
TEST_F(TrackerRoad, SitePathsBecomeRowsOnlyWhenFilesOrFolders) {
    json sites = json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"));
    sites["sites"][0]["field_map"] = {{"media_path", "media_path"}};
    testsupport::WriteWholeFile(profile_ / "trackers.json", sites.dump());
    const std::filesystem::path movie = folder_.Path() / "shot.mp4";
    testsupport::WriteWholeFile(movie, "m");
    const std::filesystem::path fifo = folder_.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    const struct {
        std::string named;
        std::string row;
    } cases[] = {{movie.string(), movie.string()},
                 {folder_.Path().string(), folder_.Path().string()},
                 {fifo.string(), ""},
                 {"/dev/zero", ""},
                 {(folder_.Path() / "absent.mp4").string(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        site_->SetShotPath(c.named);
        ASSERT_EQ(harness.Ask("tracker-load-playlist", {.playlist_id = "pl1"})["status"], "ok");
        ASSERT_EQ(harness.Await("tracker-loaded")["items"], 2);
        EXPECT_EQ(harness.rows.at(0).path, c.row);
    }
}

// A picture goes out only when it is kept under a true digest: one that
// could be read as a path ("../..") or is not lower-case hex is missing.
TEST_F(TrackerRoad, AttachedPicturesNeedATrueDigest) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    const std::filesystem::path picture = folder_.Path() / "picture.png";
    testsupport::WriteWholeFile(picture, "png");
    const std::string good(64, 'a');
    const struct {
        std::string digest;
        bool sent;
    } cases[] = {{"../../../etc/passwd", false}, {std::string(64, 'A'), false}, {good.substr(1), false}, {good, true}};
    int32_t round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        NoteAttachment attached;
        attached.sha256 = c.digest;
        attached.name = "frame.png";
        attached.content_type = "image/png";
        attached.bytes = 3;
        attached.width = attached.height = 1;
        attached.local_path = picture.string();
        harness.rows[0].attachments = {attached};
        harness.rows[0].notes = "Look " + std::to_string(++round);
        harness.Ask("tracker-publish", {.items = std::vector<int64_t>{0}});
        const json done = harness.Await("tracker-publish-done");
        EXPECT_EQ(done["published"], c.sent ? 1 : 0) << done.dump();
        if (!c.sent) {
            EXPECT_NE(done.dump().find("an image attached to the note is missing (frame.png)"), std::string::npos)
                << done.dump();
        }
    }
    EXPECT_EQ(site_->Comments().size(), 1u);
}

// A listing answered after another was asked for never stands for it: the
// playlists of the project left behind, or the projects of an earlier connection.
TEST_F(TrackerRoad, ListingsOfAnEarlierAskAreDropped) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    harness.tracker.ListPlaylists("p1");
    harness.tracker.ListPlaylists("p2");
    const json listed = harness.Await("tracker-playlists");
    EXPECT_EQ(listed["ok"], false) << listed.dump();
    EXPECT_TRUE(harness.tracker.Playlists().empty());

    harness.tracker.ListProjects();
    EXPECT_EQ(harness.Ask("tracker-disconnect")["status"], "ok");
    harness.AwaitIdle();
    EXPECT_TRUE(harness.tracker.Projects().empty());
    for (const json& event : harness.events) EXPECT_NE(event["event"], "tracker-projects") << event.dump();
}

// A preview the site announces above 2 GiB is refused before any transfer.
TEST_F(TrackerRoad, APreviewAnnouncedAboveTheLimitIsNotFetched) {
    const std::filesystem::path huge = folder_.Path() / "huge.mp4";
    testsupport::WriteWholeFile(huge, "");
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);  // sparse: no disk is used
    FakeKitsuSite site(folder_.Path() / "huge-site", kPassword, huge);
    ASSERT_TRUE(site.Running());
    WriteSiteFile(profile_, site);
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    const json reply = harness.Ask("tracker-download-media", {.index = 0});
    EXPECT_EQ(reply["status"], "error");
    EXPECT_NE(reply.dump().find("the preview is 3072 MB: more than 2 GB is not downloaded in this version"),
              std::string::npos)
        << reply.dump();
    const json requests = site.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /api/movies/originals/preview-files/pf1.mp4"), 0);
}

TEST_F(TrackerRoad, WithoutAnySecretTheConnectionSaysWhereToPutIt) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder_.Path() / "no-bus").string());
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    const json connected = harness.Await("tracker-connected");
    EXPECT_EQ(connected["ok"], false);
    EXPECT_EQ(connected["reason"], "auth_failed: no Password for this site: type it in File > Tracker... (Edit)");
    EXPECT_EQ(harness.Ask("tracker-projects")["reason"], "not_connected: connect first (tracker-connect)");
}

TEST_F(TrackerRoad, AnEmptyStatusMapIsProposedFromTheSiteAndKept) {
    WriteSiteFile(profile_, *site_, json::object());
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    EXPECT_NE(
        harness.tracker.ConnectionText().find("Status map proposed from the site: pending -> wfa, approved -> done, "
                                              "not_approved -> retake"),
        std::string::npos)
        << harness.tracker.ConnectionText();
    const json saved = json::parse(testsupport::ReadWholeFile(profile_ / "trackers.json"));
    EXPECT_EQ(saved["sites"][0]["status_map"],
              (json{{"approved", "done"}, {"not_approved", "retake"}, {"pending", "wfa"}}));
}

TEST_F(TrackerRoad, ClosingDuringAHungRequestEndsPromptly) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    site_->Hang();
    harness.Ask("tracker-projects");
    ASSERT_TRUE([&] {
        for (int i = 0; i < 600 && harness.tracker.StateLabel() != "listing"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return harness.tracker.StateLabel() == "listing";
    }());
    // The close breaks the request: the thread ends within the close's
    // patience, and none is left behind to end by the 60 s read timeout.
    testing::internal::CaptureStdout();
    harness.tracker.Shutdown();
    FlushDebugLog();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("did not stop in time"), std::string::npos) << log;
    EXPECT_EQ(log.find("is left to end on its own"), std::string::npos) << log;
}

// After a load the player asks once whether to fetch the missing previews;
// yes fetches them one at a time, and Cancel drops those not started.
TEST_F(TrackerRoad, DownloadAllIsAskedOnceAndCancelEmptiesItsQueue) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    harness.tracker.Tick();
    // The second row's preview is still processing on the site: only the first is offered.
    EXPECT_EQ(harness.tracker.StatusJson()["download_question"],
              (json{{"count", 1}, {"bytes", 4096}, {"text", "1 shot is not on this machine (1 MB)."}}));
    EXPECT_EQ(harness.Ask("tracker-download-media", {.all = true})["queued"], 1);
    EXPECT_TRUE(harness.tracker.StatusJson()["download_question"].is_null());
    EXPECT_EQ(harness.tracker.StatusJson()["downloads_queued"], 1);
    const json downloaded = harness.Await("tracker-download-done");
    EXPECT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(downloaded["index"], 0);
    EXPECT_EQ(harness.tracker.DownloadsQueued(), 0u);

    harness.rows[0].path.clear();
    EXPECT_EQ(harness.Ask("tracker-download-media", {.all = true})["queued"], 1);
    EXPECT_EQ(harness.Ask("tracker-cancel")["status"], "ok");
    EXPECT_EQ(harness.tracker.DownloadsQueued(), 0u);
    harness.AwaitIdle();
    EXPECT_TRUE(harness.rows[0].path.empty());
    for (const json& event : harness.events) EXPECT_NE(event["event"], "tracker-download-done") << event.dump();
}

// Queued previews wait while the player takes part in a review session and
// start once it has left.
TEST_F(TrackerRoad, DownloadAllWaitsForTheReviewSessionToEnd) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    harness.in_session = true;
    EXPECT_EQ(harness.Ask("tracker-download-media", {.all = true})["queued"], 1);
    for (int pass = 0; pass < 5; ++pass) harness.tracker.Tick();
    EXPECT_EQ(harness.tracker.DownloadsQueued(), 1u);
    EXPECT_TRUE(harness.rows[0].path.empty());

    harness.in_session = false;
    const json downloaded = harness.Await("tracker-download-done");
    EXPECT_EQ(downloaded["ok"], true) << downloaded.dump();
    EXPECT_EQ(harness.tracker.DownloadsQueued(), 0u);
    EXPECT_FALSE(harness.rows[0].path.empty());
}

// The publish summary tells what a press would send, and follows what was sent.
TEST_F(TrackerRoad, PublishSummaryFollowsWhatWasSent) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    PlaylistItem opened;  // a file of the reviewer's own, with a note
    opened.path = "/shots/own.mov";
    opened.notes = "Keep";
    harness.rows.push_back(opened);
    harness.rows[0].notes = "Warmer";
    TrackerPublishSummary summary = TrackerPublishSummaryNow(harness.tracker, harness.rows);
    EXPECT_TRUE(summary.can_publish);
    const TrackerPublishCounts before = CountTrackerPublishRows(summary.rows, false);
    EXPECT_EQ(PublishPlanText(before, summary.site), "1 to send to studio: 1 note");
    EXPECT_EQ(NotLinkedLine(before.not_linked_with_notes), "1 not linked: kept in the player, not sent");

    harness.Ask("tracker-publish");
    ASSERT_EQ(harness.Await("tracker-publish-done")["published"], 1);
    summary = TrackerPublishSummaryNow(harness.tracker, harness.rows);
    EXPECT_FALSE(summary.can_publish);
    EXPECT_EQ(summary.publish_why, "Nothing to send to studio: 1 already published, unchanged since.");
    ASSERT_EQ(summary.results.size(), 1u);
    EXPECT_EQ(summary.results[0].label, "SQ01_0010");
    EXPECT_EQ(summary.results[0].detail, "published");
    EXPECT_EQ(PublishProgressText(summary.results_done, summary.results_total, summary.dry_run, summary.publishing),
              "Done: 1 of 1 shot");
    // A decision taken since is a status still to send; an edited note is a note to send.
    harness.rows[0].status = kStatusApproved;
    summary = TrackerPublishSummaryNow(harness.tracker, harness.rows);
    EXPECT_EQ(RowsToPublish(summary), 1);
    EXPECT_EQ(CountTrackerRowsToPublish(harness.tracker, harness.rows), 1);
    EXPECT_EQ(PublishPlanText(CountTrackerPublishRows(summary.rows, true), "studio"), "1 to send to studio: 1 status");
    harness.rows[0].notes = "Warmer still";
    EXPECT_EQ(
        PublishPlanText(CountTrackerPublishRows(TrackerPublishSummaryNow(harness.tracker, harness.rows).rows, false),
                        "studio"),
        "1 to send to studio: 1 note");
}

// A user who never chose a name is asked once, by the panel that may ask;
// the automation channel and a waiting request are refused, and the name
// given signs the note and is kept.
TEST_F(TrackerRoad, PublishingWaitsForTheReviewersNameOnce) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    TrackerController& tracker = harness.tracker;
    std::string name = "jdoe";  // the login name, never chosen
    bool chosen = false;
    bool window_can_show = true;
    int window_shown = 0;
    tracker.hooks.reviewer_name = [&] { return name; };
    tracker.hooks.reviewer_name_set = [&] { return chosen; };
    tracker.hooks.set_reviewer_name = [&](const std::string& given) {
        name = given;
        chosen = true;
    };
    tracker.hooks.show_tracker_window = [&] {
        ++window_shown;
        return window_can_show;
    };
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    harness.rows[0].notes = "Warmer";
    EXPECT_TRUE(tracker.NeedsReviewerName());

    const json refused = harness.Ask("tracker-publish");
    EXPECT_EQ(refused["status"], "error");
    EXPECT_EQ(refused["reason"], kNameNeededText);
    EXPECT_EQ(harness.Ask("tracker-publish", {.dry_run = true})["notes"], 1);  // a dry run signs nothing
    EXPECT_EQ(harness.Await("tracker-publish-done")["dry_run"], true);

    TrackerPublishOptions options;
    options.may_ask_name = true;
    int32_t queued = -1;
    std::string error;
    window_can_show = false;  // another dialog holds the screen: refused, not left waiting
    EXPECT_FALSE(tracker.Publish(std::nullopt, options, queued, error));
    EXPECT_EQ(error, kNameNeededText);
    window_can_show = true;
    ASSERT_TRUE(tracker.Publish(std::nullopt, options, queued, error)) << error;
    EXPECT_EQ(queued, 0);
    EXPECT_TRUE(tracker.WaitingForName());
    EXPECT_EQ(window_shown, 2);
    EXPECT_TRUE(TrackerPublishSummaryNow(tracker, harness.rows).publishing);
    EXPECT_FALSE(tracker.Publish(std::nullopt, options, queued, error));
    EXPECT_EQ(error, "a publication waits for the reviewer's name (File > Tracker...)");
    error.clear();
    EXPECT_FALSE(tracker.ContinuePublishWithName(" \xE2\x80\x8B\t", error));  // nothing but white space
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(tracker.WaitingForName());

    ASSERT_TRUE(tracker.ContinuePublishWithName("  Ana Ruiz\n", error)) << error;
    EXPECT_FALSE(tracker.WaitingForName());
    EXPECT_EQ(name, "Ana Ruiz");
    EXPECT_EQ(harness.Await("tracker-publish-done")["published"], 1);
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["text"].get<std::string>().rfind("Reviewer: Ana Ruiz\n", 0), 0u)
        << site_->Comments()[0].dump();

    // A dropped request sends nothing; a sign-out drops one too.
    chosen = false;
    harness.rows[0].notes = "Warmer still";
    ASSERT_TRUE(tracker.Publish(std::nullopt, options, queued, error));
    tracker.DropWaitingPublish();
    EXPECT_FALSE(tracker.WaitingForName());
    EXPECT_FALSE(tracker.ContinuePublishWithName("Ana", error));
    ASSERT_TRUE(tracker.Publish(std::nullopt, options, queued, error));
    tracker.ResetSession();
    EXPECT_FALSE(tracker.WaitingForName());
    harness.AwaitIdle();
    EXPECT_EQ(site_->Comments().size(), 1u);
}

// The Tracker window's Publish section: a row left unticked stays home, the
// name typed in the confirmation signs the note at once, a refused status is
// reported, and a dry run lists its requests and changes nothing.
TEST_F(TrackerRoad, TheWindowSendsOnlyTheTickedRowsSignedWithTheTypedName) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    TrackerController& tracker = harness.tracker;
    std::string name = "jdoe";
    bool chosen = false;
    tracker.hooks.reviewer_name = [&] { return name; };
    tracker.hooks.reviewer_name_set = [&] { return chosen; };
    tracker.hooks.set_reviewer_name = [&](const std::string& given) {
        name = given;
        chosen = true;
    };
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    harness.rows[0].notes = "Warmer";
    harness.rows[0].status = kStatusNotApproved;  // the site's map has no status for it
    harness.rows[1].notes = "Trim the head";

    TrackerPublishSummary summary = TrackerPublishSummaryNow(tracker, harness.rows);
    ASSERT_EQ(summary.rows.size(), 2u);
    EXPECT_TRUE(summary.name_missing);
    EXPECT_EQ(summary.rows[0].preview.rfind("Reviewer: jdoe\n", 0), 0u) << summary.rows[0].preview;
    EXPECT_NE(summary.rows[0].preview.find("Warmer"), std::string::npos);
    TrackerPanelState state;
    state.unticked = {1};
    const std::vector<int32_t> ticked = TickedPublishRows(summary, state.unticked);
    ASSERT_EQ(ticked, std::vector<int32_t>{0});

    TrackerPanelActions actions;
    actions.publish = true;
    actions.rows = ticked;
    actions.publish_status = true;
    actions.may_ask_name = true;
    actions.reviewer_name = "Ana Ruiz";
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_TRUE(state.message.empty()) << state.message;
    EXPECT_FALSE(tracker.WaitingForName());
    EXPECT_EQ(harness.Await("tracker-publish-done")["published"], 1);
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_NE(site_->Comments()[0]["text"].get<std::string>().find("Warmer"), std::string::npos);
    EXPECT_EQ(name, "Ana Ruiz");
    ASSERT_EQ(tracker.PublishResults().size(), 1u);
    EXPECT_EQ(
        PublishReportLine(tracker.PublishResults()[0]).rfind("published, status not sent: Kitsu has no status for ", 0),
        0u)
        << PublishReportLine(tracker.PublishResults()[0]);

    // The first row is now unchanged: ticked alone, there is nothing to send.
    summary = TrackerPublishSummaryNow(tracker, harness.rows);
    const TrackerPublishReadinessResult ready = PublishReadinessOfTicked(summary, {0}, false);
    EXPECT_FALSE(ready.ok);
    EXPECT_EQ(ready.reason, "Nothing to send to studio: 1 already published, unchanged since.");
    EXPECT_TRUE(PublishReadinessOfTicked(summary, {0, 1}, false).ok);

    actions = TrackerPanelActions{};
    actions.publish = true;
    actions.dry_run = true;
    actions.rows = {1};
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_TRUE(state.message.empty()) << state.message;
    EXPECT_EQ(harness.Await("tracker-publish-done")["dry_run"], true);
    ASSERT_EQ(tracker.PublishResults().size(), 1u);
    const TrackerPublishResultLine& dry = tracker.PublishResults()[0];
    EXPECT_EQ(dry.outcome, "dry_run");
    ASSERT_FALSE(dry.requests.empty());
    EXPECT_EQ(PublishReportLine(dry), "dry run: " + std::to_string(dry.requests.size()) + " request(s)");
    EXPECT_EQ(site_->Comments().size(), 1u);

    // A refused publication leaves its reason in the window.
    actions.rows = {7};
    ApplyTrackerPanelActions(tracker, state, actions);
    EXPECT_EQ(state.message, "'items' holds 7, which is not a playlist row");
}

// A drawn frame goes out as a picture with its drawings, or the row does not
// go out at all: never the note without the frames it was drawn on.
TEST_F(TrackerRoad, DrawnFramesGoAsPicturesOrTheRowFails) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    PlaylistItem& row = harness.rows[0];
    row.path = (folder_.Path() / "preview.mp4").string();
    row.is_video = true;
    row.notes = "Soften the rim";
    row.annotations[12].strokes.emplace_back();
    row.annotations[3];  // a frame whose drawings were all erased
    harness.Ask("tracker-publish", {.items = std::vector<int64_t>{0}});
    json done = harness.Await("tracker-publish-done");
    ASSERT_EQ(done["failed"].size(), 1u) << done.dump();
    EXPECT_EQ(done["failed"][0]["reason"], "export_failed: frame 1013: not flattened");
    EXPECT_TRUE(site_->Comments().empty());

    std::vector<std::string> written;
    harness.tracker.hooks.row_numbering = [](const PlaylistItem&, int32_t) {
        TrackerRowNumbering numbering;
        numbering.start_frame = 86;
        return numbering;
    };
    harness.tracker.hooks.make_render = [&](const PlaylistItem& item, int32_t index, int32_t frame,
                                            const std::string& folder, int32_t row_index) -> TrackerRender {
        EXPECT_EQ(item.annotations.at(index).strokes.size(), 1u);
        const std::string file = TrackerFrameFileName(folder, row_index, frame);
        return [file, &written](std::string*) {
            testsupport::WriteWholeFile(file, "png of frame 98");
            written.push_back(file);
            return true;
        };
    };
    harness.Ask("tracker-publish", {.items = std::vector<int64_t>{0}});
    done = harness.Await("tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    ASSERT_EQ(site_->Comments().size(), 1u);
    EXPECT_EQ(site_->Comments()[0]["files"], (json{{{"name", "f98.png"}, {"bytes", 15}}}));
    EXPECT_EQ(site_->Comments()[0]["text"], "Reviewer: Rita\nSoften the rim\n[f98]");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(std::filesystem::path(written[0]).filename(), "0_f98.png");
    // The picture was for that sending only; its work folder goes with it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(written[0]).parent_path()));
}

// A link to tasks of a configured site signs in by itself, skips a task the
// site no longer has, and shows the version of the task it selects.
TEST_F(TrackerRoad, ATaskLinkConnectsAndOpensIntoAnEmptyPlaylist) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.tracker.OpenTrackerLink(TaskLink(std::string(kDeletedTask) + "," + kAssetTask + "," + kLinkTask,
                                             std::string("&selected_ids=") + kLinkTask));
    EXPECT_EQ(harness.tracker.LinkState(), "opening");
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    const json opened = harness.Await("open-link");
    EXPECT_EQ(opened, (json{{"event", "open-link"}, {"ok", true}, {"state", "opened"}, {"items", 2}, {"reason", ""}}));
    ASSERT_EQ(harness.rows.size(), 2u);
    EXPECT_EQ(harness.rows[0].display_name, "Lamp");  // a task on an asset
    EXPECT_EQ(harness.rows[0].x_tracking->task_id, kAssetTask);
    EXPECT_EQ(harness.rows[0].x_tracking->version_id, "");
    const TrackingMetadata& linked = harness.rows[1].x_tracking;
    EXPECT_EQ(linked.task_id, kLinkTask);
    EXPECT_EQ(linked.task, "Compositing");
    EXPECT_EQ(linked.studio_status, "wfa");
    EXPECT_EQ(linked.version_id, "pf6");  // the newest preview that is not broken
    EXPECT_EQ(harness.rows[1].version_label, "v002");
    EXPECT_EQ(harness.shown_version, "pf6");
    EXPECT_EQ(harness.tracker.StatusJson()["open_link"], (json{{"state", "opened"}, {"reason", ""}}));
}

// A link into a playlist that holds rows waits for Replace or Append; a
// playlist loaded meanwhile ends the wait.
TEST_F(TrackerRoad, ALinkIntoABusyPlaylistWaitsForTheChoice) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    ASSERT_NO_FATAL_FAILURE(harness.ConnectAndLoad());
    harness.tracker.OpenTrackerLink(TaskLink(kLinkTask));
    const json waiting = harness.Await("open-link");
    EXPECT_EQ(waiting["state"], "waiting") << waiting.dump();
    EXPECT_EQ(waiting["reason"], "Replace or Append in the Tracker window");
    EXPECT_EQ(harness.window_opened, 1);
    EXPECT_EQ(harness.rows.size(), 2u);
    harness.tracker.ApplyLinkRows(true);
    EXPECT_EQ(harness.Await("tracker-loaded")["items"], 1);
    EXPECT_EQ(harness.Await("open-link")["state"], "opened");
    ASSERT_EQ(harness.rows.size(), 3u);
    EXPECT_EQ(harness.rows[2].x_tracking->task_id, kLinkTask);

    harness.tracker.OpenTrackerLink(TaskLink(kLinkTask));
    EXPECT_EQ(harness.Await("open-link")["state"], "waiting");
    harness.tracker.FetchPlaylist("pl1", 0);
    EXPECT_EQ(harness.tracker.LinkState(), "failed");
    EXPECT_EQ(harness.tracker.LinkMessage(), "another playlist was chosen");
    harness.tracker.ApplyLinkRows(false);  // too late: nothing of the link is left
    EXPECT_EQ(harness.Await("tracker-loaded")["items"], 2);
    EXPECT_EQ(harness.rows.size(), 2u);

    // A second link while the first still loads: the first finds itself replaced.
    harness.tracker.OpenTrackerLink(TaskLink(kLinkTask));
    harness.tracker.OpenTrackerLink(TaskLink(kAssetTask));
    const json first = harness.Await("open-link");
    EXPECT_EQ(first["state"], "failed");
    EXPECT_EQ(first["reason"], "another playlist was chosen");
}

// The window's road: picking a playlist only fetches it for the preview; the
// load button hands the kept rows over, as often as it is pressed. A failed
// preview fetch is no load: it announces nothing and leaves its error.
TEST_F(TrackerRoad, APlaylistIsPreviewedBeforeItLoads) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    harness.tracker.FetchPlaylist("pl1", -1);
    harness.AwaitIdle();
    EXPECT_TRUE(harness.rows.empty());
    ASSERT_EQ(harness.tracker.LoadedRows().size(), 2u);
    ASSERT_EQ(harness.tracker.LoadedItems().size(), 2u);
    EXPECT_EQ(harness.tracker.LoadedRows()[0].item.x_tracking->shot_id, harness.tracker.LoadedItems()[0].shot_id);
    for (const json& event : harness.events) EXPECT_NE(event["event"], "tracker-loaded") << event.dump();
    // Both jobs of this burst (connect, fetch) are counted as done.
    EXPECT_EQ(harness.tracker.JobsDone(), harness.tracker.JobsQueued());
    EXPECT_GT(harness.tracker.JobsQueued(), 0);

    EXPECT_EQ(harness.tracker.ApplyLoadedRows(false), 2);
    EXPECT_EQ(harness.Await("tracker-loaded")["items"], 2);
    EXPECT_EQ(harness.tracker.ApplyLoadedRows(true), 2);
    EXPECT_EQ(harness.rows.size(), 4u);

    harness.events.clear();
    harness.tracker.FetchPlaylist("no-such-playlist", -1);
    EXPECT_TRUE(harness.tracker.LoadedRows().empty());  // the earlier preview is gone at once
    harness.AwaitIdle();
    EXPECT_TRUE(harness.tracker.LoadedRows().empty());
    EXPECT_FALSE(harness.tracker.LastErrorText().empty());
    for (const json& event : harness.events) EXPECT_NE(event["event"], "tracker-loaded") << event.dump();
    EXPECT_EQ(harness.tracker.ApplyLoadedRows(false), 0);
    EXPECT_EQ(harness.rows.size(), 4u);
    // A new burst starts from nothing once the last one was collected.
    harness.tracker.ListProjects();
    EXPECT_EQ(harness.tracker.JobsDone(), 0);
    EXPECT_EQ(harness.tracker.JobsQueued(), 1);
    EXPECT_EQ(harness.tracker.StatusJson()["total"], 1);
    harness.AwaitIdle();
    EXPECT_EQ(harness.tracker.StatusJson()["done"], 1);
}

// Choosing a project (the same one again too) or connecting anew forgets the
// previewed playlist: nothing is left for Replace or Append, a fetch still
// on its way brings nothing back, and a link waiting for the choice fails.
TEST_F(TrackerRoad, ChoosingAProjectForgetsThePreviewedPlaylist) {
    testsupport::ScopedEnv secret("DOVRANE_TRACKER_STUDIO_SECRET", kPassword);
    Harness harness(profile_);
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    const auto preview = [&] {
        harness.tracker.FetchPlaylist("pl1", -1);
        harness.AwaitIdle();
        ASSERT_EQ(harness.tracker.LoadedRows().size(), 2u);
    };
    ASSERT_NO_FATAL_FAILURE(preview());
    harness.tracker.ListPlaylists("p1");
    EXPECT_TRUE(harness.tracker.LoadedRows().empty());
    EXPECT_TRUE(harness.tracker.LoadedItems().empty());
    harness.AwaitIdle();
    EXPECT_EQ(harness.tracker.ApplyLoadedRows(false), 0);
    EXPECT_TRUE(harness.rows.empty());

    harness.tracker.FetchPlaylist("pl1", -1);
    harness.tracker.ListPlaylists("p1");
    harness.AwaitIdle();
    EXPECT_TRUE(harness.tracker.LoadedRows().empty()) << "the fetch's answer came after the project was chosen";

    ASSERT_NO_FATAL_FAILURE(preview());
    harness.Ask("tracker-connect", {.site = "studio"});
    ASSERT_EQ(harness.Await("tracker-connected")["ok"], true);
    EXPECT_TRUE(harness.tracker.LoadedRows().empty());

    harness.rows.resize(1);  // a clip of the user's own: the link waits for the choice
    harness.tracker.OpenTrackerLink(TaskLink(kLinkTask));
    ASSERT_EQ(harness.Await("open-link")["state"], "waiting");
    harness.tracker.ListPlaylists("p1");
    EXPECT_EQ(harness.tracker.LinkState(), "failed");
    EXPECT_EQ(harness.tracker.LinkMessage(), "another playlist was chosen");
}

TEST_F(TrackerRoad, ALinkWhoseSiteCannotBeSignedInToFails) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder_.Path() / "no-bus").string());
    Harness harness(profile_);
    harness.tracker.OpenTrackerLink(TaskLink(kLinkTask));
    const json failed = harness.Await("open-link");
    EXPECT_EQ(failed["state"], "failed");
    EXPECT_EQ(failed["reason"],
              "connect to studio once in File > Tracker... (auth_failed: no Password for this "
              "site: type it in File > Tracker... (Edit))");
}

// Links refused before anything is opened or any site is asked.
TEST(TrackerLinkRefusals, EachRefusalSaysWhyAndOpensNothing) {
    TempDir folder;
    testsupport::WriteWholeFile(folder.Path() / "trackers.json", json{{"sites",
                                                                       {{{"id", "studio"},
                                                                         {"kind", "kitsu"},
                                                                         {"base_url", "https://kitsu.example.com:8443"},
                                                                         {"user", "a@example.com"}}}}}
                                                                     .dump());
    Harness harness(folder.Path());
    std::vector<std::string> notices;
    harness.tracker.hooks.show_notice = [&](const std::string& text) { notices.push_back(text); };
    const std::string ids = std::string("&ids=") + kLinkTask;
    const struct {
        std::string link;
        std::string reason;
    } cases[] = {
        {"dovranereview://flow?entity_type=Version&ids=1&server_hostname=kitsu.example.com",
         "This link comes from kitsu.example.com, which is not a Flow site set up in File > Tracker...: nothing was "
         "opened"},
        {"dovranereview://kitsu?entity_type=Task&server_hostname=other.example.com" + ids,
         "This link comes from other.example.com, which is not a Kitsu site set up in File > Tracker...: nothing was "
         "opened"},
        {"dovranereview://flow?entity_type=Playlist&ids=1,2&server_hostname=kitsu.example.com",
         "Open in Dovrane Review: open one playlist at a time"},
        {"dovranereview://kitsu?entity_type=Task&server_hostname=kitsu.example.com&ids=%00",
         "Open in Dovrane Review: the link's ids are not Kitsu ids"},
        {"dovranereview://kitsu?entity_type=Task\n&server_hostname=kitsu.example.com" + ids,
         "Open in Dovrane Review: the link holds a control character"},
    };
    for (const auto& c : cases) {
        harness.tracker.OpenTrackerLink(c.link);
        ASSERT_FALSE(harness.events.empty());
        EXPECT_EQ(
            harness.events.back(),
            (json{{"event", "open-link"}, {"ok", false}, {"state", "refused"}, {"items", 0}, {"reason", c.reason}}));
        EXPECT_EQ(notices.back(), c.reason);
    }
    EXPECT_EQ(harness.tracker.StateLabel(), "idle");  // no connection was started
}

TEST(TrackerAutomationRefusals, RefusalsComeBeforeAnyWork) {
    TempDir folder;
    Harness harness(folder.Path());
    const struct {
        const char* command;
        TrackerCommandArgs args;
        const char* reason;
    } cases[] = {
        {"tracker-connect", {}, "missing 'site' (a site id of tracker-sites)"},
        {"tracker-connect", {.site = "nowhere"}, "unknown site 'nowhere' (tracker-sites lists them)"},
        {"tracker-load-playlist", {.playlist_id = "p", .mode = "merge"}, "'mode' is replace or append"},
        {"tracker-load-playlist", {.playlist_id = "p"}, "not_connected: connect first (tracker-connect)"},
        // Numbers that would wrap into a real row are refused, never cut to 32 bits.
        {"tracker-publish",
         {.items = std::vector<int64_t>{0, 4294967296LL}},
         "'items' is an array of playlist indices"},
        {"tracker-publish", {.items = std::vector<int64_t>{-1}}, "'items' is an array of playlist indices"},
        {"tracker-download-media", {.index = 4294967297LL}, "'index' is a playlist index from 0 to 2147483647"},
        {"tracker-download-media", {.index = 2147483648LL, .all = true}, "'index' is a playlist index from 0"},
        {"tracker-connect", {.site = std::string(257, 's')}, "site is 257 bytes, more than 256"},
        {"tracker-playlists", {.project_id = std::string(300, 'p')}, "project_id is 300 bytes, more than 256"},
        {"tracker-load-playlist", {.playlist_id = std::string(257, 'p')}, "playlist_id is 257 bytes, more than 256"},
        {"tracker-download-media", {}, "missing 'index' (a playlist index), or \"all\": true, or \"later\": true"},
        {"tracker-frobnicate", {}, "unknown tracker command"},
    };
    for (const auto& c : cases) {
        const json reply = harness.Ask(c.command, c.args);
        EXPECT_EQ(reply["status"], "error") << c.command;
        EXPECT_EQ(reply["reason"].get<std::string>().rfind(c.reason, 0), 0u) << c.command << ": " << reply.dump();
    }
    EXPECT_EQ(harness.Ask("tracker-disconnect")["status"], "ok");
}

// Every key is read, in any case; a key that merely holds a secret word passes.
TEST(TrackerAutomationRefusals, SecretNamesAreFoundInAnyCase) {
    for (const char* key : {"Password", "KEY", "api-key", "X-Amz-Signature", "client_secret", "TOKEN"}) {
        EXPECT_TRUE(RequestCarriesSecret({{"site", "a"}, {key, "x"}})) << key;
    }
    EXPECT_FALSE(RequestCarriesSecret({{"keyframe", 1}, {"site", "a"}, {"tokens_left", 2}}));
    EXPECT_FALSE(RequestCarriesSecret(json::array({"password"})));
}

}  // namespace tracker_controller_test
