#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_tracker_site.h"
#include "tests/support/temp_dir.h"
#include "tracker/flow_connector.h"

namespace flow_connector_test {

using nlohmann::json;
using testsupport::FakeTrackerSite;
using testsupport::TempDir;

constexpr const char* kScriptKey = "flow-script-key-0123";

// Index of the first journal line equal to `line`, or -1.
long JournalIndex(const json& journal, const std::string& line) {
    const auto found = std::find(journal.begin(), journal.end(), line);
    return found == journal.end() ? -1 : static_cast<long>(found - journal.begin());
}

class FlowSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        site_ = new FakeTrackerSite(FakeTrackerSite::Flow(folder_->Path() / "site", kScriptKey));
    }
    static void TearDownTestSuite() {
        delete site_;
        delete folder_;
    }

    TrackerSiteConfig Site() const {
        TrackerSiteConfig site;
        site.id = "flow";
        site.kind = "flow";
        site.base_url = site_->BaseUrl() + "/api/v1.1/";
        site.user = "dovrane_review";
        site.ca_cert_file = site_->CaFile();
        site.status_map = {{"approved", "apr"}, {"not_approved", "fix"}};
        return site;
    }

    std::unique_ptr<FlowConnector> SignedIn(const std::string& key = kScriptKey) {
        std::string error;
        auto flow = MakeFlowConnector(Site(), key, [this](const std::string& line) { log_.push_back(line); }, &error);
        EXPECT_TRUE(flow) << error;
        const auto name = flow->SignIn();
        if (key == kScriptKey) EXPECT_EQ(ErrorOf(name), nullptr) << ErrorOf(name)->Display();
        return flow;
    }

    static TempDir* folder_;
    static FakeTrackerSite* site_;
    std::vector<std::string> log_;
};

TempDir* FlowSite::folder_ = nullptr;
FakeTrackerSite* FlowSite::site_ = nullptr;

TEST_F(FlowSite, ListsProjectsPlaylistsStatusesAndReadsVersionsAsRows) {
    ASSERT_TRUE(site_->Running());
    auto flow = SignedIn();
    const auto projects = flow->ListProjects();
    ASSERT_EQ(ErrorOf(projects), nullptr) << ErrorOf(projects)->Display();
    ASSERT_EQ(std::get<0>(projects).size(), 1u);
    EXPECT_EQ(std::get<0>(projects)[0].id, "70");
    const auto playlists = flow->ListPlaylists("70");
    ASSERT_EQ(ErrorOf(playlists), nullptr) << ErrorOf(playlists)->Display();
    ASSERT_EQ(std::get<0>(playlists).size(), 1u);
    EXPECT_EQ(std::get<0>(playlists)[0].name, "Dailies");

    const auto items = flow->GetPlaylistItems("501");
    ASSERT_EQ(ErrorOf(items), nullptr) << ErrorOf(items)->Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].version_id, "6012");
    EXPECT_EQ(rows[0].version_name, "comp_v012");
    EXPECT_EQ(rows[0].shot_id, "1160");
    EXPECT_EQ(rows[0].shot_name, "SQ01_0010");
    EXPECT_EQ(rows[0].task_id, "900");
    EXPECT_EQ(rows[0].status, "rev");
    EXPECT_EQ(rows[0].local_path, "/shows/demo/SQ01_0010/comp.1001.exr");
    EXPECT_EQ(rows[0].first_frame, 1001);
    EXPECT_EQ(rows[0].last_frame, 1024);
    EXPECT_EQ(rows[0].fps, 24.0);
    EXPECT_EQ(rows[1].shot_name, "SQ01_0020");

    const auto statuses = flow->ListStatuses();
    ASSERT_EQ(ErrorOf(statuses), nullptr) << ErrorOf(statuses)->Display();
    ASSERT_EQ(std::get<0>(statuses).size(), 4u);
    EXPECT_EQ(std::get<0>(statuses)[0], (TrackerStatus{"wtg", "wtg", "wtg"}));
    EXPECT_EQ(std::get<0>(statuses)[2], (TrackerStatus{"apr", "Approved", "apr"}));
}

TEST_F(FlowSite, RefusalsAndBadIdsSendNothingAndNeverShowTheKey) {
    auto refused = SignedIn("not-the-key-9876");
    const auto again = refused->SignIn();
    ASSERT_NE(ErrorOf(again), nullptr);
    EXPECT_EQ(ErrorOf(again)->kind, "auth_failed");
    EXPECT_NE(ErrorOf(again)->message.find("Admin > Scripts"), std::string::npos);
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");

    auto flow = SignedIn();
    const std::size_t sent = site_->Control("GET", "/_fake/requests").size();
    EXPECT_EQ(std::get<TrackerError>(flow->ListPlaylists("70/../1")).message, "Flow: not a project id");
    EXPECT_EQ(std::get<TrackerError>(flow->GetPlaylistItems("1234567890123456789")).message, "Flow: not a playlist id");
    EXPECT_EQ(std::get<TrackerError>(flow->SetStatus("6012", "not approved")).message, "Flow: not a status code");
    EXPECT_EQ(site_->Control("GET", "/_fake/requests").size(), sent);
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find(kScriptKey), std::string::npos) << line;
        EXPECT_EQ(line.find("not-the-key-9876"), std::string::npos) << line;
        EXPECT_EQ(line.find("flw-"), std::string::npos) << line;
    }
}

TEST_F(FlowSite, DryRunShowsNoteThenStatusAndPublishSendsThemInThatOrder) {
    auto flow = SignedIn();
    TrackerNote note;
    note.version_id = "6012";
    note.text = "Grain \xff too strong";  // not UTF-8: goes out as U+FFFD, never throws
    note.status = "approved";
    note.author_email = "bob@example.com";
    note.author_name = "Bob Lead";
    const std::size_t notes_before = site_->Control("GET", "/_fake/notes").size();
    const auto described = flow->DryRunPublish(note);
    ASSERT_EQ(ErrorOf(described), nullptr) << ErrorOf(described)->Display();
    ASSERT_EQ(std::get<0>(described).size(), 2u);
    EXPECT_EQ(std::get<0>(described)[0].rfind("POST /api/v1.1/entity/notes\nAuthorization: ***\n", 0), 0u)
        << std::get<0>(described)[0];
    EXPECT_EQ(std::get<0>(described)[1],
              "PUT /api/v1.1/entity/versions/6012\nAuthorization: ***\nAccept: application/json\n"
              "Content-Type: application/json\n{\"sg_status_list\":\"apr\"}\n");
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_before);
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["6012"], "rev");

    const auto id = flow->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json sent = site_->Control("GET", "/_fake/notes").back();
    EXPECT_EQ(std::to_string(sent["id"].get<int>()), std::get<std::string>(id));
    EXPECT_EQ(sent["content"], "Grain \xef\xbf\xbd too strong");
    EXPECT_EQ(sent["subject"], "Dovrane Review: comp_v012");
    EXPECT_EQ(sent["user"], (json{{"id", 41}, {"type", "HumanUser"}}));
    EXPECT_EQ(sent["tasks"], json::array({{{"id", 900}, {"type", "Task"}}}));
    EXPECT_EQ(sent["note_links"], json::parse(R"([{"id":6012,"type":"Version"},{"id":1160,"type":"Shot"}])"));
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["6012"], "apr");
    const json journal = site_->Control("GET", "/_fake/requests");
    const long note_at = JournalIndex(journal, "POST /api/v1.1/entity/notes");
    const long status_at = JournalIndex(journal, "PUT /api/v1.1/entity/versions/6012");
    ASSERT_GE(note_at, 0);
    EXPECT_GT(status_at, note_at);

    note.status = "not approved";  // no status code: refused after the reads, before any write
    const std::size_t notes_after = site_->Control("GET", "/_fake/notes").size();
    EXPECT_EQ(std::get<TrackerError>(flow->PublishNote(note)).message, "Flow: not a status code");
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_after);
}

TEST_F(FlowSite, AnAnswerLargerThan64MiBIsRefusedBeforeItIsHeld) {
    auto flow = SignedIn();
    site_->Control("POST", "/_fake/endless");
    const auto projects = flow->ListProjects();
    site_->Control("POST", "/_fake/endless");  // the control flips back for the next tests
    ASSERT_NE(ErrorOf(projects), nullptr);
    EXPECT_EQ(ErrorOf(projects)->kind, "bad_response") << ErrorOf(projects)->message;
    EXPECT_NE(ErrorOf(projects)->message.find("larger than 64 MiB"), std::string::npos) << ErrorOf(projects)->message;
}

// Runs last of the suite: it breaks the site's storage for good.
TEST_F(FlowSite, PicturesGoToStorageWithoutTheTokenAndAFailedOneWithdrawsTheNote) {
    auto flow = SignedIn();
    testsupport::WriteWholeFile(folder_->Path() / "frame.png", std::string(300, 'p'));
    TrackerNote note;
    note.version_id = "6013";
    note.text = "See the frame";
    note.attachments = {{.frame = 1012, .file = (folder_->Path() / "frame.png").string()}};
    const auto id = flow->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json sent = site_->Control("GET", "/_fake/notes").back();
    ASSERT_EQ(sent["attachments"].size(), 1u) << sent.dump();
    EXPECT_EQ(sent["attachments"][0]["name"], "f1012.png");
    for (const std::string& line : log_) EXPECT_EQ(line.find("X-Amz-Signature"), std::string::npos) << line;

    const std::size_t notes_before = site_->Control("GET", "/_fake/notes").size();
    site_->Control("POST", "/_fake/fail-storage");
    const auto failed = flow->PublishNote(note);
    ASSERT_NE(ErrorOf(failed), nullptr);
    EXPECT_EQ(ErrorOf(failed)->kind, "server_error");
    EXPECT_NE(ErrorOf(failed)->message.find("; the new note was withdrawn, nothing is left on the site"), std::string::npos)
        << ErrorOf(failed)->message;
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_before);
}

TEST(FlowTexts, SiteRootFieldMapFramePatternsAndWildNumbers) {
    for (const std::string& url : {"https://s.example/", "https://s.example/api/v1.1/", "https://s.example/api/v1",
                                   "https://s.example/api"})
        EXPECT_EQ(FlowSiteRoot(url), "https://s.example") << url;
    EXPECT_EQ(FlowSiteRoot("https://s.example/API"), "https://s.example/API");
    EXPECT_EQ(FlowSiteRoot("https://s.example/api/api"), "https://s.example/api");

    const FlowFieldMap fields = ReadFlowFieldMap({{"status", ""},
                                                  {"colorspace", "sg.colour"},
                                                  {"task", "sg-task"},
                                                  {"movie_path", ""},
                                                  {"frames_path", std::string(129, 'f')}});
    EXPECT_EQ(fields.status, "sg_status_list");
    EXPECT_EQ(fields.colorspace, "sg.colour");
    EXPECT_EQ(fields.task, "sg_task");
    EXPECT_EQ(fields.movie_path, "");
    EXPECT_EQ(fields.frames_path, "sg_path_to_frames");

    struct Case {
        const char* path;
        int32_t first;
        const char* filled;
    } cases[] = {
        {"/s/shot.####.exr", 1001, "/s/shot.1001.exr"}, {"/s/shot.####.exr", 7, "/s/shot.0007.exr"},
        {"/s/shot.%04d.exr", 7, "/s/shot.0007.exr"},    {"/s/shot.%4d.exr", 7, "/s/shot.%4d.exr"},
        {"/s/shot.%d.exr", 12, "/s/shot.12.exr"},        {"/a#b/%04d/x.####.exr", 5, "/a#b/%04d/x.0005.exr"},
        {"/s/shot.####.exr", -1, "/s/shot.####.exr"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillFramePattern(c.path, c.first), c.filled) << c.path;

    for (const char* wild : {"1e300", "9223372036854775808", "3000000000", "-3000000000", "\"1001\""})
        EXPECT_EQ(FlowInt32(json::parse(wild), -1), -1) << wild;
    EXPECT_EQ(FlowInt32(json::parse("1001.9"), -1), 1001);
}

}  // namespace flow_connector_test
