#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_tracker_site.h"
#include "tests/support/temp_dir.h"
#include "tracker/ftrack_connector.h"

namespace ftrack_connector_test {

using nlohmann::json;
using testsupport::FakeTrackerSite;
using testsupport::TempDir;

constexpr const char* kApiKey = "ftrack-api-key-7d1e";

class FtrackSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        site_ = new FakeTrackerSite(FakeTrackerSite::Ftrack(folder_->Path() / "site", kApiKey));
    }
    static void TearDownTestSuite() {
        delete site_;
        delete folder_;
    }

    std::unique_ptr<FtrackConnector> Connector(const std::string& key = kApiKey) {
        TrackerSiteConfig site;
        site.id = "ftrack";
        site.kind = "ftrack";
        site.base_url = site_->BaseUrl() + "/api";
        site.user = "review_bot";
        site.ca_cert_file = site_->CaFile();
        site.status_map = {{"approved", "Approved"}};
        std::string error;
        auto ftrack = MakeFtrackConnector(site, key, [this](const std::string& line) { log_.push_back(line); }, &error);
        EXPECT_TRUE(ftrack) << error;
        return ftrack;
    }

    json Operations() const { return site_->Control("GET", "/_fake/operations"); }

    static TempDir* folder_;
    static FakeTrackerSite* site_;
    std::vector<std::string> log_;
};

TempDir* FtrackSite::folder_ = nullptr;
FakeTrackerSite* FtrackSite::site_ = nullptr;

TEST_F(FtrackSite, SignsInListsAndReadsAReviewSessionAsRows) {
    ASSERT_TRUE(site_->Running());
    auto ftrack = Connector();
    const auto name = ftrack->SignIn();
    ASSERT_EQ(ErrorOf(name), nullptr) << ErrorOf(name)->Display();
    EXPECT_EQ(std::get<std::string>(name), "Review Bot");
    const auto projects = ftrack->ListProjects();
    ASSERT_EQ(ErrorOf(projects), nullptr) << ErrorOf(projects)->Display();
    ASSERT_EQ(std::get<0>(projects).size(), 1u);
    EXPECT_EQ(std::get<0>(projects)[0].name, "Demo");
    const auto playlists = ftrack->ListPlaylists("bb01");
    ASSERT_EQ(ErrorOf(playlists), nullptr) << ErrorOf(playlists)->Display();
    ASSERT_EQ(std::get<0>(playlists).size(), 1u);
    EXPECT_EQ(std::get<0>(playlists)[0].updated_at, "2026-12-01T10:00:00");

    const auto items = ftrack->GetPlaylistItems("cc01");
    ASSERT_EQ(ErrorOf(items), nullptr) << ErrorOf(items)->Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].version_id, "dd01");
    EXPECT_EQ(rows[0].version_name, "comp v3");
    EXPECT_EQ(rows[0].shot_name, "0010");
    EXPECT_EQ(rows[0].task, "Compositing");
    EXPECT_EQ(rows[0].status, "In Progress");
    EXPECT_EQ(std::get<TrackerError>(ftrack->GetPlaylistItems("ab")).kind, "not_found");

    const std::size_t sent = Operations().size();
    const auto statuses = ftrack->ListStatuses();
    ASSERT_EQ(ErrorOf(statuses), nullptr);
    EXPECT_EQ(std::get<0>(statuses)[1], (TrackerStatus{"Approved", "Approved", "aa02"}));
    ASSERT_TRUE(std::holds_alternative<std::vector<TrackerStatus>>(ftrack->ListStatuses()));  // kept for the sign-in
    EXPECT_EQ(Operations().size(), sent + 1);
}

TEST_F(FtrackSite, AWrongKeySignsOutAndNeverShows) {
    auto refused = Connector("wrong-key-0000");
    const auto result = refused->SignIn();
    ASSERT_NE(ErrorOf(result), nullptr);
    EXPECT_EQ(ErrorOf(result)->kind, "auth_failed");
    EXPECT_EQ(ErrorOf(result)->message, "ftrack query User: HTTP 401, InvalidCredentialsError");
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    EXPECT_EQ(std::get<TrackerError>(ftrack->ListPlaylists("bb01\" or 1")).message, "ftrack: not a project id");
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-key-0000"), std::string::npos) << line;
    }
}

TEST_F(FtrackSite, NoteAndStatusGoInOneBatchAfterADryRunThatSendsNothing) {
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    TrackerNote note;
    note.version_id = "dd02";
    note.text = "Tighten the matte";
    note.status = "approved";
    const auto described = ftrack->DryRunPublish(note);
    ASSERT_EQ(ErrorOf(described), nullptr) << ErrorOf(described)->Display();
    ASSERT_EQ(std::get<0>(described).size(), 1u);
    const std::string& text = std::get<0>(described)[0];
    EXPECT_EQ(text.rfind("POST /api\nAccept: application/json\nftrack-user: review_bot\nftrack-api-key: ***\n", 0), 0u) << text;
    EXPECT_NE(text.find("\"id\":\"<new note id>\""), std::string::npos) << text;
    EXPECT_NE(text.find("{\"__entity_type__\":\"AssetVersion\",\"status_id\":\"aa02\"}"), std::string::npos) << text;
    EXPECT_EQ(text.find(kApiKey), std::string::npos);
    EXPECT_TRUE(site_->Control("GET", "/_fake/notes").empty());

    const std::size_t before = Operations().size();
    const json before_journal = Operations();
    const long before_users = std::count(before_journal.begin(), before_journal.end(), "query User");
    const auto id = ftrack->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json operations = Operations();
    ASSERT_EQ(operations.size(), before + 2);
    EXPECT_EQ(operations[before], "create Note");
    EXPECT_EQ(operations[before + 1], "update AssetVersion");
    const json notes = site_->Control("GET", "/_fake/notes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["id"], std::get<std::string>(id));
    EXPECT_EQ(notes[0]["user_id"], "0a01");
    EXPECT_EQ(notes[0]["content"], "Tighten the matte");
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["dd02"], "aa02");

    // A reviewer the site knows by name becomes the author, looked up once.
    note.status.reset();
    note.author_email = "nobody@example.com";
    note.author_name = "Bob Lead";
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->PublishNote(note)));
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->PublishNote(note)));
    const json authored = site_->Control("GET", "/_fake/notes");
    ASSERT_EQ(authored.size(), 3u);
    EXPECT_EQ(authored[1]["user_id"], "0a02");
    EXPECT_EQ(authored[2]["user_id"], "0a02");
    const json lookups = Operations();
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "query User"), before_users + 2);  // e-mail, then name

    EXPECT_EQ(std::get<TrackerError>(ftrack->SetStatus("dd02", "Done")).message, "ftrack: no status 'Done' on this site");
    EXPECT_EQ(std::get<TrackerError>(ftrack->SetStatus("dd_02", "Approved")).message, "ftrack: not an AssetVersion id");
}

TEST_F(FtrackSite, PicturesReachStorageWithTheirChecksumAndNoKeyThenJoinTheNote) {
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    testsupport::WriteWholeFile(folder_->Path() / "f.png", std::string(700, 'f'));
    testsupport::WriteWholeFile(folder_->Path() / "ref.jpg", std::string(90, 'r'));
    TrackerNote note;
    note.version_id = "dd01";
    note.text = "Two pictures";
    note.attachments = {{.frame = 1010, .file = (folder_->Path() / "f.png").string()},
                        {.frame = 0, .file = (folder_->Path() / "ref.jpg").string(), .is_attachment = true,
                         .file_name = "ref.jpg", .content_type = "image/jpeg"}};
    const auto described = ftrack->DryRunPublish(note);
    ASSERT_EQ(ErrorOf(described), nullptr) << ErrorOf(described)->Display();
    ASSERT_EQ(std::get<0>(described).size(), 6u);  // components, two uploads of two steps, the note
    EXPECT_EQ(std::get<0>(described)[2], "PUT <signed upload URL>: f1010.png, image/png, 700 bytes\n");
    EXPECT_TRUE(site_->Control("GET", "/_fake/attachments")["stored"].empty());

    const auto id = ftrack->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json attachments = site_->Control("GET", "/_fake/attachments");
    ASSERT_EQ(attachments["stored"].size(), 2u) << attachments.dump();
    ASSERT_EQ(attachments["note_components"].size(), 2u);
    EXPECT_EQ(attachments["note_components"][0]["note_id"], std::get<std::string>(id));
    for (const std::string& line : log_) EXPECT_EQ(line.find("Signature"), std::string::npos) << line;

    note.attachments[1].file = (folder_->Path() / "gone.jpg").string();
    EXPECT_EQ(std::get<TrackerError>(ftrack->PublishNote(note)).message, "ftrack: cannot read the image of frame 0");
}

TEST(FtrackReplies, ErrorKindsPagingOffsetsAndIds) {
    struct Case {
        int32_t status;
        const char* body;
        const char* kind;
    } cases[] = {
        {401, R"({"exception":"InvalidCredentialsError"})", "auth_failed"},
        {200, R"({"exception":"FTAuthenticationError"})", "auth_failed"},  // signs out, not a bad request
        {500, R"({"exception":"ServerError","error_code":"api_credentials_expired"})", "auth_failed"},
        {200, R"({"exception":"PermissionError"})", "forbidden"},
        {200, R"({"exception":"NoResultFoundError"})", "not_found"},
        {200, R"({"exception":"OperationalError"})", "server_error"},
        {200, R"({"exception":"ValueError"})", "bad_request"},
        {503, "<html>down</html>", "server_error"},
        {200, "[]", "bad_response"},
    };
    for (const Case& c : cases) {
        HttpResponse response;
        response.status = c.status;
        response.body = c.body;
        EXPECT_EQ(FtrackErrorOfReply(response, "ftrack query X").kind, c.kind) << c.status << " " << c.body;
    }
    HttpResponse secret_words;
    secret_words.status = 400;
    secret_words.body = R"({"exception":"Value Error: key abc123 \"x\"","content":"the key was abc123"})";
    EXPECT_EQ(FtrackErrorOfReply(secret_words, "ftrack q").message, "ftrack q: HTTP 400, ValueErrorkeyabc123x");

    for (const char* page : {R"({"metadata":{"next":{"offset":null}}})", R"({"metadata":{"next":{"offset":500.0}}})",
                             R"({"metadata":{"next":{"offset":4294967796}}})", R"({"metadata":{"next":{"offset":-5}}})",
                             R"({"data":[]})"})
        EXPECT_EQ(NextPageOffset(json::parse(page)), -1) << page;
    EXPECT_EQ(NextPageOffset(json::parse(R"({"metadata":{"next":{"offset":500}}})")), 500);

    EXPECT_TRUE(IsFtrackId("0f8a9c1e-1b2c-4d3e-8f90-a1b2c3d4e5f6"));
    EXPECT_TRUE(IsFtrackId("ABCDEF"));
    EXPECT_FALSE(IsFtrackId("ab_cd"));
    EXPECT_FALSE(IsFtrackId(std::string(65, 'a')));
    EXPECT_TRUE(IsSafeQueryText(std::string(256, 'a')));
    EXPECT_FALSE(IsSafeQueryText(std::string(257, 'a')));
    EXPECT_FALSE(IsSafeQueryText("a\tb"));
    EXPECT_FALSE(IsSafeQueryText("a\"b"));
}

}  // namespace ftrack_connector_test
