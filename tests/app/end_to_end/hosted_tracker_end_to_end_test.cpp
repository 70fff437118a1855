// A reviewer's road through a Flow and an ftrack site on the real player:
// the site's key in the desktop keyring, projects and playlists listed, a
// playlist loaded as rows, a dry run that sends nothing, then one note and
// one status, and nothing more on a second publish. The key shows nowhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/tracker_events.h"
#include "tests/fakes/fake_tracker_site.h"
#include "tests/fakes/fake_kitsu_site.h"  // PrivateKeyring
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace hosted_tracker_end_to_end_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::FakeTrackerSite;
using testsupport::PlayerProcess;
using testsupport::PrivateKeyring;

constexpr const char* kSiteKey = "Hosted-Key-5521-secret";

// One kind of hosted site and what its road looks like.
struct HostedSite {
    const char* kind;
    const char* user;
    const char* api_suffix;
    const char* approved;  // the site's name for an approval
    const char* project_id;
    const char* playlist_id;
    const char* first_version;
    std::vector<std::string> dry_run_starts;  // each request a publish sends, in order
    const char* notes_control;
    const char* note_text_member;
    const char* approved_status;  // the first version's status once approved, as the fake reports it
    const char* journal_control;
    const char* projects_request;  // the journal line of the project listing
    int64_t first_media_bytes;     // the first version's movie as the fake serves it
    const char* projects_route;    // the path of the project listing, for a fault rule
    const char* second_version;
};

const HostedSite kHostedSites[] = {
    {"flow",
     "dovrane_review",
     "/api/v1.1",
     "apr",
     "70",
     "501",
     "6012",
     {"POST /api/v1.1/entity/notes\n", "PUT /api/v1.1/entity/versions/6012\n"},
     "/_fake/notes",
     "content",
     "apr",
     "/_fake/requests",
     "POST /api/v1.1/entity/projects/_search",
     50000,
     "/entity/projects/_search$",
     "6013"},
    {"ftrack",
     "review_bot",
     "/api",
     "Approved",
     "bb01",
     "cc01",
     "dd01",
     {"POST /api\n"},
     "/_fake/notes",
     "content",
     "aa02",
     "/_fake/operations",
     "query Project",
     44000,
     "^/api$",
     "dd02"},
};

class HostedTrackerEndToEnd : public ::testing::TestWithParam<HostedSite> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const HostedSite& kind = GetParam();
        site_ = std::make_unique<FakeTrackerSite>(std::string(kind.kind) == "flow"
                                                      ? FakeTrackerSite::Flow(dir_.Path() / "site", kSiteKey)
                                                      : FakeTrackerSite::Ftrack(dir_.Path() / "site", kSiteKey));
        ASSERT_TRUE(site_->Running());
        keyring_ = std::make_unique<PrivateKeyring>(dir_.Path() / "keyring");
        ASSERT_TRUE(keyring_->Running());
        ASSERT_TRUE(keyring_->Seed("DovraneReview/tracker/" + site_->SiteKey(), kind.user, kSiteKey));
        std::filesystem::create_directories(Profile());
        testsupport::WriteWholeFile(Profile() / "trackers.json",
                                    json{{"sites",
                                          {{{"id", "hosted"},
                                            {"kind", kind.kind},
                                            {"base_url", site_->BaseUrl() + kind.api_suffix},
                                            {"user", kind.user},
                                            {"ca_cert_file", site_->CaFile()},
                                            {"status_map", {{"approved", kind.approved}}}}}}}
                                        .dump(2));
        // Notes go out signed: the reviewer chose a name.
        testsupport::WriteWholeFile(Profile() / "session_config.json", json{{"user_name", "Ana Reviewer"}}.dump());
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ =
            std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                            std::vector<std::string>{keyring_->BusVariable()});
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        AskOk(*player_, {{"cmd", "tracker-connect"}, {"site", "hosted"}});
        const json connected = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-connected");
        ASSERT_EQ(connected["ok"], true) << connected.dump() << player_->Log();
    }

    std::filesystem::path Profile() const { return dir_.Path() / "profile" / "DovraneReview"; }

    testsupport::TempDir dir_;
    std::unique_ptr<FakeTrackerSite> site_;
    std::unique_ptr<PrivateKeyring> keyring_;
    std::unique_ptr<PlayerProcess> player_;
    std::vector<json> events_;
};

INSTANTIATE_TEST_SUITE_P(Kinds, HostedTrackerEndToEnd, ::testing::ValuesIn(kHostedSites),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_P(HostedTrackerEndToEnd, ConnectLoadDryRunPublishOnceWithAStatus) {
    const HostedSite& kind = GetParam();
    PlayerProcess& player = *player_;
    FakeTrackerSite& site = *site_;
    const std::filesystem::path profile = Profile();
    testsupport::TempDir& dir = dir_;
    std::vector<json>& events = events_;
    AskOk(player, {{"cmd", "tracker-projects"}});
    const json projects = testsupport::AwaitTrackerEvent(player, events, "tracker-projects");
    ASSERT_EQ(projects["ok"], true) << projects.dump();
    AskOk(player, {{"cmd", "tracker-playlists"}, {"project_id", kind.project_id}});
    const json playlists = testsupport::AwaitTrackerEvent(player, events, "tracker-playlists");
    ASSERT_EQ(playlists["ok"], true) << playlists.dump();
    AskOk(player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", kind.playlist_id}});
    const json loaded = testsupport::AwaitTrackerEvent(player, events, "tracker-loaded");
    ASSERT_EQ(loaded["ok"], true) << loaded.dump();
    EXPECT_EQ(loaded["items"], 2);

    // The reviewer's note and approval on the first version, as a playlist document brings them.
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            saved = json::parse(testsupport::ReadWholeFile(profile / "autosave.qjl"), nullptr, false);
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
        },
        60s));
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["version_id"], kind.first_version);
    saved["playlist"][0]["notes"] = "Hold the camera shake longer";
    saved["playlist"][0]["status"] = 1;
    testsupport::WriteWholeFile(dir.Path() / "review.qjl", saved.dump());
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir.Path() / "review.qjl").string()}});

    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}, {"dry_run", true}});
    const json dry = testsupport::AwaitTrackerEvent(player, events, "tracker-publish-done");
    ASSERT_EQ(dry["requests"].size(), 1u) << dry.dump();
    const json& texts = dry["requests"][0]["requests"];
    ASSERT_EQ(texts.size(), kind.dry_run_starts.size()) << dry.dump();
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].get<std::string>().rfind(kind.dry_run_starts[i], 0), 0u) << texts[i];
    EXPECT_EQ(dry.dump().find(kSiteKey), std::string::npos);
    EXPECT_TRUE(site.Control("GET", kind.notes_control).empty());

    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}});
    const json done = testsupport::AwaitTrackerEvent(player, events, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    EXPECT_EQ(done["statuses"], 1);
    const json notes = site.Control("GET", kind.notes_control);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0][kind.note_text_member].get<std::string>().find("Hold the camera shake longer"),
              std::string::npos);
    EXPECT_EQ(site.Control("GET", "/_fake/versions")[kind.first_version], kind.approved_status);

    const std::size_t requests_before = site.Control("GET", kind.journal_control).size();
    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}});
    const json second = testsupport::AwaitTrackerEvent(player, events, "tracker-publish-done");
    EXPECT_EQ(second["published"], 0) << second.dump();
    EXPECT_EQ(second["skipped"], 1);
    EXPECT_EQ(site.Control("GET", kind.journal_control).size(), requests_before)
        << site.Control("GET", kind.journal_control).dump();

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    EXPECT_EQ(player.Log().find(kSiteKey), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "profile"))
        if (entry.is_regular_file())
            EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kSiteKey), std::string::npos) << entry.path();
}

TEST_P(HostedTrackerEndToEnd, AMovieOnlyOnTheSiteIsDownloadedWithoutTheKey) {
    AskOk(*player_, {{"cmd", "tracker-load-playlist"}, {"playlist_id", GetParam().playlist_id}});
    const json loaded = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-loaded");
    ASSERT_EQ(loaded["ok"], true) << loaded.dump();
    AskOk(*player_, {{"cmd", "tracker-download-media"}, {"index", 0}});
    const json downloaded = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-download-done");
    ASSERT_EQ(downloaded["ok"], true) << downloaded.dump() << player_->Log();
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(downloaded["path"].get<std::string>())),
              GetParam().first_media_bytes);
    const std::string journal = site_->Control("GET", GetParam().journal_control).dump();
    EXPECT_NE(journal.find("GET storage "), std::string::npos) << journal;
    AskOk(*player_, {{"cmd", "quit"}});
    EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    EXPECT_EQ(player_->Log().find(kSiteKey), std::string::npos);
    EXPECT_EQ(player_->Log().find("Signature"), std::string::npos);
}

// A link naming two versions, handed to the player at launch, signs in with
// the kept key and opens them as rows in the link's order.
TEST_P(HostedTrackerEndToEnd, AVersionLinkAtLaunchOpensItsVersionsInOrder) {
    const HostedSite& kind = GetParam();
    // ftrack links carry UUIDs, which the fake's short ids are not; FtrackSite opens its version links.
    if (std::string(kind.kind) == "ftrack") SKIP_BY_DESIGN() << "checked on Flow";
    AskOk(*player_, {{"cmd", "quit"}});
    ASSERT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    const std::string link = std::string("dovranereview://") + kind.kind +
                             "?entity_type=Version&ids=" + kind.second_version + "," + kind.first_version +
                             "&server_hostname=127.0.0.1";
    player_ =
        std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port), link},
                                        std::vector<std::string>{keyring_->BusVariable()});
    ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = AskOk(*player_, {{"cmd", "status"}})["tracker"];
            return status["open_link"]["state"] != "opening" && status["open_link"]["state"] != "none";
        },
        90s))
        << status.dump() << player_->Log();
    EXPECT_EQ(status["open_link"], (json{{"state", "opened"}, {"reason", ""}})) << player_->Log();
    json saved;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            saved = json::parse(testsupport::ReadWholeFile(Profile() / "autosave.qjl"), nullptr, false);
            return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
        },
        60s))
        << testsupport::ReadWholeFile(Profile() / "autosave.qjl");
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["version_id"], kind.second_version);
    EXPECT_EQ(saved["playlist"][1]["x_tracking"]["version_id"], kind.first_version);
    AskOk(*player_, {{"cmd", "quit"}});
    EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    EXPECT_EQ(player_->Log().find(kSiteKey), std::string::npos);
}

// A site that never stops naming further pages: the 200 pages read are
// listed and a notice over the picture says the list was cut.
TEST_P(HostedTrackerEndToEnd, AListCutAtThePageLimitKeepsItsRowsAndSaysSo) {
    const HostedSite& kind = GetParam();
    // Flow's 100000-row cut is read by the same notice road; its listing is checked in FlowSite.
    if (std::string(kind.kind) == "flow") SKIP_BY_DESIGN() << "checked on ftrack";
    const std::string page =
        R"([{"action":"query","data":[{"id":"bb01","full_name":"Demo"}],"metadata":{"next":{"offset":{count}000}}}])";
    site_->SetFaults(json::array({{{"method", "POST"}, {"path", kind.projects_route}, {"text", page}}}));
    AskOk(*player_, {{"cmd", "tracker-projects"}});
    const json projects = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-projects");
    ASSERT_EQ(projects["ok"], true) << projects.dump();
    EXPECT_EQ(projects["projects"].size(), 200u);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player_->Log().find("[Notice] ftrack: the query stopped after 200 pages") != std::string::npos; },
        10s))
        << player_->Log();
}

// Cancel breaks a request the site never answers, and the site still serves
// the next one.
TEST_P(HostedTrackerEndToEnd, CancelEndsAHungListingAtOnce) {
    site_->SetFaults(json::array({{{"method", "POST"}, {"path", GetParam().projects_route}, {"fault", "hang"}}}));
    const int taken_before = site_->FaultsTaken();
    AskOk(*player_, {{"cmd", "tracker-projects"}});
    // The listing reaches the site, which keeps it unanswered.
    ASSERT_TRUE(testsupport::WaitFor([&] { return site_->FaultsTaken() > taken_before; }, 30s)) << player_->Log();
    AskOk(*player_, {{"cmd", "tracker-cancel"}});
    // A listing left to the site would end by its read timeout, not by the cancel.
    const json cancelled = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-projects");
    EXPECT_EQ(cancelled["ok"], false) << cancelled.dump();
    EXPECT_NE(cancelled["reason"].get<std::string>().find("cancel"), std::string::npos) << cancelled.dump();
    site_->SetFaults(json::array());
    AskOk(*player_, {{"cmd", "tracker-projects"}});
    const json listed = testsupport::AwaitTrackerEvent(*player_, events_, "tracker-projects");
    EXPECT_EQ(listed["ok"], true) << listed.dump();
}

// The close breaks the hung request: its thread ends within the close's
// patience, and nothing is left behind to end on its own.
TEST_P(HostedTrackerEndToEnd, QuitDuringAHungRequestBreaksIt) {
    site_->Control("POST", "/_fake/hang");
    AskOk(*player_, {{"cmd", "tracker-projects"}});
    // The listing reaches the site, which keeps it unanswered.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json journal = site_->Control("GET", GetParam().journal_control);
            return journal.is_array() && !journal.empty() && journal.back() == GetParam().projects_request;
        },
        30s));
    AskOk(*player_, {{"cmd", "quit"}});
    EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    testsupport::ExpectTrackerStoppedAtClose(*player_);
}

}  // namespace hosted_tracker_end_to_end_test
