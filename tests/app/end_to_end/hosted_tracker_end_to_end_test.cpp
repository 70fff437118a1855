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
};

const HostedSite kHostedSites[] = {
    {"flow", "dovrane_review", "/api/v1.1", "apr", "70", "501", "6012",
     {"POST /api/v1.1/entity/notes\n", "PUT /api/v1.1/entity/versions/6012\n"}, "/_fake/notes", "content", "apr",
     "/_fake/requests", "POST /api/v1.1/entity/projects/_search"},
    {"ftrack", "review_bot", "/api", "Approved", "bb01", "cc01", "dd01", {"POST /api\n"}, "/_fake/notes", "content",
     "aa02", "/_fake/operations", "query Project"},
};

class HostedTrackerEndToEnd : public ::testing::TestWithParam<HostedSite> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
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
                                    json{{"sites", {{{"id", "hosted"},
                                                     {"kind", kind.kind},
                                                     {"base_url", site_->BaseUrl() + kind.api_suffix},
                                                     {"user", kind.user},
                                                     {"ca_cert_file", site_->CaFile()},
                                                     {"status_map", {{"approved", kind.approved}}}}}}}
                                        .dump(2));
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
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
    ASSERT_TRUE(testsupport::WaitFor([&] {
        saved = json::parse(testsupport::ReadWholeFile(profile / "autosave.qjl"), nullptr, false);
        return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
    }, 60s));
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
    EXPECT_NE(notes[0][kind.note_text_member].get<std::string>().find("Hold the camera shake longer"), std::string::npos);
    EXPECT_EQ(site.Control("GET", "/_fake/versions")[kind.first_version], kind.approved_status);

    const std::size_t requests_before = site.Control("GET", kind.journal_control).size();
    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}});
    const json second = testsupport::AwaitTrackerEvent(player, events, "tracker-publish-done");
    EXPECT_EQ(second["published"], 0) << second.dump();
    EXPECT_EQ(second["skipped"], 1);
    EXPECT_EQ(site.Control("GET", kind.journal_control).size(), requests_before) << site.Control("GET", kind.journal_control).dump();

    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    EXPECT_EQ(player.Log().find(kSiteKey), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "profile"))
        if (entry.is_regular_file())
            EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kSiteKey), std::string::npos) << entry.path();
}

TEST_P(HostedTrackerEndToEnd, QuitDuringAHungRequestEndsWithinFiveSeconds) {
    site_->Control("POST", "/_fake/hang");
    AskOk(*player_, {{"cmd", "tracker-projects"}});
    // The listing reaches the site, which keeps it unanswered.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const json journal = site_->Control("GET", GetParam().journal_control);
        return journal.is_array() && !journal.empty() && journal.back() == GetParam().projects_request;
    }, 30s));
    const auto start = std::chrono::steady_clock::now();
    AskOk(*player_, {{"cmd", "quit"}});
    EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << player_->Log();
}

}  // namespace hosted_tracker_end_to_end_test

