/*
 * Drives an ftrack connector through sign-in, listing, media download and publishing, mostly
 * against a fake site that keeps a journal of the operations it receives. The FtrackSite tests
 * share that one site and its folder, while each test makes its own connector and signs in with
 * it. A call gives back either a value or a TrackerError, so tests look at ErrorOf before they
 * take the value, and they read effects back through the site's /_fake/ paths. Notes and status
 * changes stay on the site from test to test, so declaration order matters: the first test reads a
 * status that later ones change, and the note test starts from an empty note list. Two plain tests
 * call the reply, id and path functions without a site.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_tracker_site.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tracker/ftrack_connector.h"
#include "tests/support/skip_kind.h"

namespace ftrack_connector_test {

using nlohmann::json;
using testsupport::FakeTrackerSite;
using testsupport::TempDir;

// The fake site is set up with this key and the log checks search for it, so both sides must use
// the same constant.
constexpr const char* kApiKey = "ftrack-api-key-7d1e";

// GoogleTest builds a new fixture object for each test, so log_ starts empty every time, while the
// static folder and site last for the whole suite.
class FtrackSite : public ::testing::Test {
protected:
    // The folder comes first because the site is given a path inside it.
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        site_ = new FakeTrackerSite(FakeTrackerSite::Ftrack(folder_->Path() / "site", kApiKey));
    }
    // Reverse order of setup: the site goes before the folder that holds its files.
    static void TearDownTestSuite() {
        delete site_;
        delete folder_;
    }

    // Builds a connector for the shared site, with a replaceable key so that a refused sign-in can
    // be tested. The log callback captures this, so the connector must not log after the fixture
    // object is gone.
    std::unique_ptr<FtrackConnector> Connector(const std::string& key = kApiKey) {
        TrackerSiteConfig site;
        site.id = "ftrack";
        site.kind = "ftrack";
        // The address ends in /api here, while the list and link test passes the bare site
        // address; both forms have to work. Media URLs are still expected directly under the site
        // address, without /api.
        site.base_url = site_->BaseUrl() + "/api";
        site.user = "review_bot";
        site.ca_cert_file = site_->CaFile();
        // Maps the status word a note carries to the status name on the site: "approved" becomes
        // "Approved", which ListStatuses pairs with the id aa02.
        site.status_map = {{"approved", "Approved"}};
        std::string error;
        auto ftrack = MakeFtrackConnector(
            site, key, [this](const std::string& line) { log_.push_back(line); }, &error);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(ftrack) << error;
        return ftrack;
    }

    // The journal is an array of strings such as "query User" or "create Note". It belongs to the
    // shared site, so a test that counts operations compares with a count taken earlier instead of
    // assuming an empty journal.
    json Operations() const { return site_->Control("GET", "/_fake/operations"); }

    static TempDir* folder_;
    static FakeTrackerSite* site_;
    std::vector<std::string> log_;
};

TempDir* FtrackSite::folder_ = nullptr;
FakeTrackerSite* FtrackSite::site_ = nullptr;

// Has to run before the note test and the vendor client test, which move dd02 to other statuses;
// here it must still read "In Progress".
TEST_F(FtrackSite, SignsInListsAndReadsAReviewSessionAsRows) {
    ASSERT_TRUE(site_->Running());
    auto ftrack = Connector();
    const auto name = ftrack->SignIn();
    // ErrorOf is null on success. The streamed Display() call is evaluated only when the assertion
    // fails, so the null pointer is not followed, and stopping here keeps std::get from throwing
    // on an error result.
    ASSERT_EQ(ErrorOf(name), nullptr) << ErrorOf(name)->Display();
    EXPECT_EQ(std::get<std::string>(name), "Review Bot");
    const auto projects = ftrack->ListProjects();
    ASSERT_EQ(ErrorOf(projects), nullptr) << ErrorOf(projects)->Display();
    ASSERT_EQ(std::get<0>(projects).size(), 1u);
    EXPECT_EQ(std::get<0>(projects)[0].name, "Demo");
    const auto playlists = ftrack->ListPlaylists("bb01");
    ASSERT_EQ(ErrorOf(playlists), nullptr) << ErrorOf(playlists)->Display();
    // Review sessions first, then lists.
    ASSERT_EQ(std::get<0>(playlists).size(), 2u);
    EXPECT_EQ(std::get<0>(playlists)[0].updated_at, "2026-12-01T10:00:00");
    EXPECT_EQ(std::get<0>(playlists)[1].name, "Client picks");

    const auto items = ftrack->GetPlaylistItems("cc01");
    ASSERT_EQ(ErrorOf(items), nullptr) << ErrorOf(items)->Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].version_id, "dd01");
    EXPECT_EQ(rows[0].version_name, "comp_v003");
    EXPECT_EQ(rows[0].shot_name, "SQ01_0010");
    EXPECT_EQ(rows[0].task, "Compositing");
    EXPECT_EQ(rows[0].status, "In Progress");
    // Frames and colour space from the shot's attributes, the rate from the project's.
    EXPECT_EQ(rows[0].first_frame, 1001);
    EXPECT_EQ(rows[0].last_frame, 1024);
    EXPECT_EQ(rows[0].fps, 24.0);
    EXPECT_EQ(rows[0].colorspace, "");  // no colour-space key in the field map: never asked for
    // The relative "main" path has no prefix to go under; the review encode is on the server.
    EXPECT_EQ(rows[0].local_path, "");
    EXPECT_EQ(rows[0].media_url, site_->BaseUrl() + "/component/get?id=c001");
    EXPECT_EQ(rows[0].media_size, 44000);
    // dd02 names the server location and its status by reference only; its
    // attributes are wild (a text frame, a rate of 1000, a size of 3.9e300).
    EXPECT_EQ(rows[1].shot_name, "0020");
    EXPECT_EQ(rows[1].status, "In Progress");
    EXPECT_EQ(rows[1].media_url, site_->BaseUrl() + "/component/get?id=c002");
    // Wild attributes turn into the row's "unknown" values instead of being converted: -1 for the
    // size and the frame, 0.0 for the rate. A size of 3.9e300 fits no integer type, and casting it
    // would be undefined behaviour.
    EXPECT_EQ(rows[1].media_size, -1);
    EXPECT_EQ(rows[1].first_frame, -1);
    EXPECT_EQ(rows[1].fps, 0.0);
    // "ab" is a well-formed id that matches nothing, so the answer is not_found rather than a
    // complaint about the id.
    EXPECT_EQ(std::get<TrackerError>(ftrack->GetPlaylistItems("ab")).kind, "not_found");

    // Two ListStatuses calls follow, yet the journal may grow by one only: the second call has to
    // be answered from the list the first one fetched.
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
    // A refused sign-in leaves the connector signed out, so later calls fail as not_connected
    // instead of trying the bad key again.
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    // The quote in this id would close a quoted string inside a query, so the id is refused by its
    // form.
    EXPECT_EQ(std::get<TrackerError>(ftrack->ListPlaylists("bb01\" or 1")).message, "ftrack: not a project id");
    // Both connectors of this test write to the same log_, so one loop covers the refused key and
    // the accepted one.
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-key-0000"), std::string::npos) << line;
    }
}

// Needs a site on which no note has been published yet, since it expects an empty list after the
// dry run and then exactly one note.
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
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this prefix. The key must be printed as ***.
    EXPECT_EQ(text.rfind("POST /api\nAccept: application/json\nftrack-user: review_bot\nftrack-api-key: ***\n", 0), 0u)
        << text;
    // The dry run creates nothing on the site, so a placeholder stands where the id of the new
    // note would be.
    EXPECT_NE(text.find("\"id\":\"<new note id>\""), std::string::npos) << text;
    EXPECT_NE(text.find("{\"__entity_type__\":\"AssetVersion\",\"status_id\":\"aa02\"}"), std::string::npos) << text;
    EXPECT_EQ(text.find(kApiKey), std::string::npos);
    EXPECT_TRUE(site_->Control("GET", "/_fake/notes").empty());

    // Counted after the dry run, which already had to resolve "approved" to aa02. The publish may
    // therefore add just two operations, the note and the status update, in that order.
    const std::size_t before = Operations().size();
    const json before_journal = Operations();
    // Counts the user queries so far, including those of sign-ins, so that only the author lookups
    // below add to the number.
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
    // The site knows no user with this e-mail, which forces the fallback to the name.
    note.author_email = "nobody@example.com";
    note.author_name = "Bob Lead";
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->PublishNote(note)));
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->PublishNote(note)));
    const json authored = site_->Control("GET", "/_fake/notes");
    ASSERT_EQ(authored.size(), 3u);
    EXPECT_EQ(authored[1]["user_id"], "0a02");
    EXPECT_EQ(authored[2]["user_id"], "0a02");
    const json lookups = Operations();
    // The first authored note costs two queries. The second one must reuse the answer; a repeated
    // lookup would make it four.
    EXPECT_EQ(std::count(lookups.begin(), lookups.end(), "query User"), before_users + 2);  // e-mail, then name

    // Two refusals with different causes: "Done" is not in the site's status list, while "dd_02"
    // fails the id check because of its underscore.
    EXPECT_EQ(std::get<TrackerError>(ftrack->SetStatus("dd02", "Done")).message,
              "ftrack: no status 'Done' on this site");
    EXPECT_EQ(std::get<TrackerError>(ftrack->SetStatus("dd_02", "Approved")).message, "ftrack: not an AssetVersion id");
}

TEST_F(FtrackSite, PicturesReachStorageWithTheirChecksumAndNoKeyThenJoinTheNote) {
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    // The size matters: the dry run has to report these 700 bytes.
    testsupport::WriteWholeFile(folder_->Path() / "f.png", std::string(700, 'f'));
    testsupport::WriteWholeFile(folder_->Path() / "ref.jpg", std::string(90, 'r'));
    TrackerNote note;
    note.version_id = "dd01";
    note.text = "Two pictures";
    // The first picture gives only a frame and a file, and its upload name f1010.png is derived
    // from frame 1010. The second one is marked as an attachment and brings its own name and
    // content type.
    note.attachments = {{.frame = 1010, .file = (folder_->Path() / "f.png").string()},
                        {.frame = 0,
                         .file = (folder_->Path() / "ref.jpg").string(),
                         .is_attachment = true,
                         .file_name = "ref.jpg",
                         .content_type = "image/jpeg"}};
    const auto described = ftrack->DryRunPublish(note);
    ASSERT_EQ(ErrorOf(described), nullptr) << ErrorOf(described)->Display();
    ASSERT_EQ(std::get<0>(described).size(), 6u);  // components, two uploads of two steps, the note
    // Index 0 creates the components and each picture then takes two steps, so index 2 is the
    // second step of the first picture. The URL is a placeholder because the site has not been
    // asked for one.
    EXPECT_EQ(std::get<0>(described)[2], "PUT <signed upload URL>: f1010.png, image/png, 700 bytes\n");
    EXPECT_TRUE(site_->Control("GET", "/_fake/attachments")["stored"].empty());

    const auto id = ftrack->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json attachments = site_->Control("GET", "/_fake/attachments");
    ASSERT_EQ(attachments["stored"].size(), 2u) << attachments.dump();
    ASSERT_EQ(attachments["note_components"].size(), 2u);
    EXPECT_EQ(attachments["note_components"][0]["note_id"], std::get<std::string>(id));
    for (const std::string& line : log_) EXPECT_EQ(line.find("Signature"), std::string::npos) << line;

    // This file was never written. The rest of the note was accepted just before, so the
    // unreadable picture is the only cause of the error, which names it by its frame, 0.
    note.attachments[1].file = (folder_->Path() / "gone.jpg").string();
    EXPECT_EQ(std::get<TrackerError>(ftrack->PublishNote(note)).message, "ftrack: cannot read the image of frame 0");
}

TEST(FtrackReplies, ErrorKindsPagingOffsetsAndIds) {
    // The HTTP status alone does not decide the kind. A 200 reply can carry an exception, and the
    // error_code of expired credentials outranks both the 500 status and the ServerError name. A
    // body that is not JSON falls back to the status, and a 200 reply of "[]" counts as
    // bad_response.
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
    // Only the exception name enters the message, reduced to its letters and digits: the spaces,
    // the colon and the quotes are dropped. The content text, which may repeat a key, is left out
    // entirely.
    EXPECT_EQ(FtrackErrorOfReply(secret_words, "ftrack q").message, "ftrack q: HTTP 400, ValueErrorkeyabc123x");

    // -1 means that there is no further page, whether the offset is null or the metadata is
    // absent.
    for (const char* page : {R"({"metadata":{"next":{"offset":null}}})", R"({"data":[]})"})
        EXPECT_EQ(NextPageOffset(json::parse(page)), -1) << page;
    // -2 marks an offset that cannot be used: a float, a negative number, text, or one too large.
    // 4294967796 is 2^32 + 500, so cutting it to 32 bits would give a believable 500 and restart
    // the paging at an earlier record.
    for (const char* page :
         {R"({"metadata":{"next":{"offset":500.0}}})", R"({"metadata":{"next":{"offset":4294967796}}})",
          R"({"metadata":{"next":{"offset":-5}}})", R"({"metadata":{"next":{"offset":"500"}}})"})
        EXPECT_EQ(NextPageOffset(json::parse(page)), -2) << page;
    EXPECT_EQ(NextPageOffset(json::parse(R"({"metadata":{"next":{"offset":500}}})")), 500);

    // Both the dashed form and plain upper-case hex digits are accepted; an underscore or a length
    // of 65 is refused.
    EXPECT_TRUE(IsFtrackId("0f8a9c1e-1b2c-4d3e-8f90-a1b2c3d4e5f6"));
    EXPECT_TRUE(IsFtrackId("ABCDEF"));
    EXPECT_FALSE(IsFtrackId("ab_cd"));
    EXPECT_FALSE(IsFtrackId(std::string(65, 'a')));
    // The limit is inclusive: 256 characters pass and 257 do not. Control characters and quotes
    // are refused at any length, as the two short texts show.
    EXPECT_TRUE(IsSafeQueryText(std::string(256, 'a')));
    EXPECT_FALSE(IsSafeQueryText(std::string(257, 'a')));
    EXPECT_FALSE(IsSafeQueryText("a\tb"));
    EXPECT_FALSE(IsSafeQueryText("a\"b"));
}

// Makes its own configuration because it needs a field map. It also covers a connector without a
// log callback.
TEST_F(FtrackSite, ListsAndVersionLinksGiveVersionRowsWithTheirDiskPaths) {
    TrackerSiteConfig site;
    site.kind = "ftrack";
    site.base_url = site_->BaseUrl();
    site.user = "review_bot";
    site.ca_cert_file = site_->CaFile();
    // The prefix ends in a backslash on purpose: it already counts as a separator, so the path is
    // joined without an extra slash. The colorspace entry is what makes the connector ask for that
    // attribute.
    site.field_map = {{"location_prefix", "/mnt/projects\\"}, {"colorspace", "colorspace"}};
    std::string error;
    auto ftrack = MakeFtrackConnector(site, kApiKey, nullptr, &error);
    ASSERT_TRUE(ftrack) << error;
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));

    // A list holds versions and other entities: the versions come, in the list's order.
    const auto listed = ftrack->GetPlaylistItems("cc02");
    ASSERT_EQ(ErrorOf(listed), nullptr) << ErrorOf(listed)->Display();
    ASSERT_EQ(std::get<0>(listed).size(), 2u);
    EXPECT_EQ(std::get<0>(listed)[0].version_id, "dd02");
    const TrackerItem& shot = std::get<0>(listed)[1];
    EXPECT_EQ(shot.local_path, "/mnt/projects\\demo/0010/comp.1001.exr");
    EXPECT_EQ(shot.colorspace, "ACEScg");

    // The same id given twice yields one row.
    const auto linked = ftrack->OpenVersionLink({"dd01", "dd01"});
    ASSERT_EQ(ErrorOf(linked), nullptr) << ErrorOf(linked)->Display();
    EXPECT_EQ(std::get<0>(linked).size(), 1u);
    const std::size_t sent = Operations().size();
    // One malformed id, here with a trailing space, refuses the whole link even though the other
    // id is good. Neither this nor the empty link may reach the site, which the unchanged journal
    // size proves.
    EXPECT_EQ(std::get<TrackerError>(ftrack->OpenVersionLink({"dd01", "dd01 "})).message, "ftrack: not a version id");
    EXPECT_EQ(std::get<TrackerError>(ftrack->OpenVersionLink({})).message, "ftrack: no version to open");
    EXPECT_EQ(Operations().size(), sent);
}

TEST_F(FtrackSite, ComponentMediaComesFromItsSignedUrlWithoutTheKey) {
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    const std::size_t before = Operations().size();
    for (const char* component : {"c001", "c002"}) {
        std::string kept;
        // The first callback drops whatever was kept, so a transfer that starts over would not
        // leave doubled bytes. The second appends a block, and the comma operator makes it return
        // true.
        const auto got = ftrack->Download(
            site_->BaseUrl() + "/component/get?id=" + component, [&] { kept.clear(); },
            [&](const char* data, std::size_t size) { return kept.append(data, size), true; });
        ASSERT_EQ(ErrorOf(got), nullptr) << component << ": " << ErrorOf(got)->Display();
        std::string expected;
        // For c001 the repeated text has 11 characters, and 4000 of them make 44000 bytes, the
        // media_size that the review session row reports.
        for (int i = 0; i < 4000; ++i) expected += std::string("MOVIE-") + component + "-";
        EXPECT_EQ(kept, expected);
    }
    // The server location is looked up once per sign-in.
    const json operations = Operations();
    // Counts only from this test's own start, because earlier tests share the journal. Two
    // downloads were made, but a single location query is allowed.
    EXPECT_EQ(std::count(operations.begin() + static_cast<long>(before), operations.end(), "query Location"), 1);
    EXPECT_EQ(std::count(operations.begin() + static_cast<long>(before), operations.end(), "GET storage /media/c001"),
              1);
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find("Signature"), std::string::npos) << line;
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
    }
    const auto ignore = [](const char*, std::size_t) { return true; };
    // "c0a1" is a valid id whose media is not on the server. In the second URL %22 decodes to a
    // quote, which makes the id invalid. The third points to another host and is refused although
    // its path and id are good.
    struct Case {
        std::string url;
        const char* kind;
    } cases[] = {
        {site_->BaseUrl() + "/component/get?id=c0a1", "not_found"},  // not on the server
        {site_->BaseUrl() + "/component/get?id=c0%221", "bad_request"},
        {"https://elsewhere.example/component/get?id=c001", "bad_request"},
    };
    for (const Case& c : cases) {
        const auto got = ftrack->Download(
            c.url, [] {}, ignore);
        ASSERT_NE(ErrorOf(got), nullptr) << c.url;
        EXPECT_EQ(ErrorOf(got)->kind, c.kind) << c.url << ": " << ErrorOf(got)->message;
    }
}

// A site that always names a further page: the 200 pages read are kept and
// the cut is said once; a wrapped offset is an error, never a new start.
TEST_F(FtrackSite, PagingStopsAt200PagesWithANoticeAndRefusesAWrappedOffset) {
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    const std::string page =
        R"([{"action":"query","data":[{"id":"bb01","full_name":"Demo"}],"metadata":{"next":{"offset":%s}}}])";
    // Fills the %s marker by plain text replacement on a copy, so the template can be used again
    // for the second reply.
    const auto with_offset = [&](const std::string& offset) {
        std::string text = page;
        return text.replace(text.find("%s"), 2, offset);
    };
    // Set only after the sign-in, because the rule matches every POST to /api and would answer the
    // sign-in with a project page too. The site must fill in {count}, as the bare text is not
    // valid JSON.
    site_->SetFaults(json::array({{{"method", "POST"}, {"path", "^/api$"}, {"text", with_offset("{count}000")}}}));
    const auto projects = ftrack->ListProjects();
    ASSERT_EQ(ErrorOf(projects), nullptr) << ErrorOf(projects)->Display();
    // Each page repeats the same single project, so 200 rows mean 200 pages read. Projects are not
    // merged by id.
    EXPECT_EQ(std::get<0>(projects).size(), 200u);
    // Taking the notice clears it, so the second call gives an empty text.
    EXPECT_EQ(ftrack->TakeCutNotice(), "ftrack: the query stopped after 200 pages; later records are not listed");
    EXPECT_EQ(ftrack->TakeCutNotice(), "");

    site_->SetFaults(json::array({{{"method", "POST"}, {"path", "^/api$"}, {"text", with_offset("4294967796")}}}));
    const auto wrapped = ftrack->ListProjects();
    // The faults are removed before the next ASSERT, which would leave the test on failure and
    // keep them active for the tests that follow.
    site_->SetFaults(json::array());
    ASSERT_NE(ErrorOf(wrapped), nullptr);
    EXPECT_EQ(ErrorOf(wrapped)->kind, "bad_response") << ErrorOf(wrapped)->message;
}

// The vendor's own API client reads and writes the fake site as the player
// does: the fake answers what a real site answers, in the form the vendor
// decodes (entities sent once and by reference).
TEST_F(FtrackSite, TheVendorsClientReadsAndWritesTheFakeSite) {
    const char* modules = std::getenv("DOVRANE_NODE_DIR");
    const std::filesystem::path module =
        std::filesystem::path(modules != nullptr ? modules : "/opt/dovrane-node") / "node_modules" / "@ftrack" / "api";
    // node is started only if the package is found. Without either one the test is skipped, since
    // they are optional tools of the machine.
    if (!std::filesystem::exists(module / "package.json") || testsupport::RunProgram({"node", "--version"}) != 0)
        SKIP_MISSING() << "needs node and @ftrack/api (scripts/install-deps.sh)";
    // Single quotes keep the shell from interpreting the text, which must not contain a single
    // quote itself.
    const auto quoted = [](const std::string& text) { return "'" + text + "'"; };
    // NODE_EXTRA_CA_CERTS adds the fake site's CA to those node accepts. Error output is merged
    // in, so a script failure shows up in the message of the check below.
    const std::string output = testsupport::ShellOutput(
        "NODE_EXTRA_CA_CERTS=" + quoted(site_->CaFile()) + " node " +
        quoted((FakeTrackerSite::ScriptFolder() / "ftrack_vendor_client.cjs").string()) + " " +
        quoted(module.string()) + " " + quoted(site_->BaseUrl()) + " review_bot " + quoted(kApiKey) + " 2>&1");
    // With exceptions turned off, output that is not JSON gives a discarded value. That is not an
    // object, so the next line fails and prints the raw text.
    const json read = json::parse(output, nullptr, false);
    ASSERT_TRUE(read.is_object()) << output;
    EXPECT_EQ(read["projects"], json::array({"Demo"}));
    EXPECT_EQ(read["versions"][0], json::parse(R"(["dd01","comp","0010","In Progress",
        ["thumbnail@ftrack.server","ftrackreview-mp4_1080@ftrack.server","main@studio.disk"]])"));
    EXPECT_EQ(read["versions"][1][4], json::parse(R"(["main@ftrack.server","ftrackreview-mp4@ftrack.server"])"));
    EXPECT_EQ(read["location"], json::array({"0c01"}));
    EXPECT_EQ(read["note"], "string");
    // The vendor's client has moved dd02 to aa03, which the connector below must read as "Requires
    // Changes".
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["dd02"], "aa03");
    // The player reads the same site the same way.
    auto ftrack = Connector();
    ASSERT_TRUE(std::holds_alternative<std::string>(ftrack->SignIn()));
    const auto rows = ftrack->OpenVersionLink({"dd01", "dd02"});
    ASSERT_EQ(ErrorOf(rows), nullptr) << ErrorOf(rows)->Display();
    EXPECT_EQ(std::get<0>(rows)[1].status, "Requires Changes");
}

// Covers the functions that pick a file path and a label, with literal records and no site.
TEST(FtrackMediaPaths, SequencesRelativePathsAndChosenLocations) {
    struct Case {
        const char* pattern;
        int32_t first;
        const char* path;
    } names[] = {
        {"/s/comp.%04d.exr [1001-1100]", -1, "/s/comp.1001.exr"},
        {"/s/comp.%04d.exr [1001-1100]", 7, "/s/comp.0007.exr"},
        {"/s/comp.####.exr", 12, "/s/comp.0012.exr"},
        {"/s/comp.%d.exr", 12, "/s/comp.12.exr"},
        {"/s/comp.%016d.exr", 12, "/s/comp.%016d.exr"},
        {"/s/comp.exr", 12, "/s/comp.exr"},
        {"/s/comp.####.exr", -1, "/s/comp.####.exr"},
    };
    // A first frame of -1 means unknown, so the start of the bracketed range is used, 1001. A
    // known frame wins over the range: 7 gives 0007. Without either, or with a width like %016d,
    // the pattern comes back unchanged.
    for (const Case& c : names) EXPECT_EQ(FirstFrameFileName(c.pattern, c.first), c.path) << c.pattern;

    FtrackVersionRecord record;
    // Only "main" is relative, and only "plates" is stored in two locations. The thumbnail and the
    // review encode have good disk paths but must be passed over.
    record.components = {{"1", "thumbnail", "", "file", 1, {{"studio.disk", "/s/thumb.jpg"}}},
                         {"2", "ftrackreview-mp4", "", "file", 1, {{"studio.disk", "/s/review.mp4"}}},
                         {"3", "plates", "", "file", 1, {{"ftrack.server", "3"}, {"studio.disk", "C:/plates.mov"}}},
                         {"4", "main", "", "sequence", 1, {{"other.disk", "main/comp.%04d.exr"}}}};
    // The prefix turns main into /mnt/main/comp.0005.exr, using frame 5. Asking for studio.disk
    // rules main out, since it is not stored there, and gives plates; its drive-letter path counts
    // as absolute and needs no prefix.
    struct Setting {
        std::map<std::string, std::string> field_map;
        const char* path;
    } settings[] = {
        {{}, ""},  // "main" is relative with no prefix: never the working folder
        {{{"location_prefix", "/mnt/"}}, "/mnt/main/comp.0005.exr"},
        {{{"location", "studio.disk"}}, "C:/plates.mov"},
        {{{"component", "none"}, {"location", "ftrack.server"}}, ""},  // relative, no prefix
    };
    for (const Setting& setting : settings) EXPECT_EQ(ComponentMediaPath(record, setting.field_map, 5), setting.path);

    // The version number is padded to at least three digits and is not shortened beyond that.
    // Version 0 adds no suffix, and an empty name leaves the number alone, without an underscore.
    EXPECT_EQ(FtrackVersionLabel("comp", 7), "comp_v007");
    EXPECT_EQ(FtrackVersionLabel("comp", 1234), "comp_v1234");
    EXPECT_EQ(FtrackVersionLabel("", 12), "v012");
    EXPECT_EQ(FtrackVersionLabel("comp", 0), "comp");
}

}  // namespace ftrack_connector_test
