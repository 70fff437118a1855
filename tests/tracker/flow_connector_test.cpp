/*
 * Runs the Flow connector against a fake tracker site and checks both what the connector returns
 * and what reached the site. The FlowSite tests share one site, and each signs in with connectors
 * of its own; the /_fake/ paths then give the request journal and the stored notes, versions and
 * attachments. Changes on the site last from test to test: publishing moves version 6012 from
 * "rev" to "apr", so the tests that expect "rev" must come before that. Faults also last until
 * SetFaults replaces them, so each test that sets some ends them with an empty array. The
 * FlowPlaylistOrder and FlowTexts tests call plain functions and need no site.
 */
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

// The site is started with this key and SignedIn uses it by default; the log checks search for
// this same text, so it must not be a string that turns up in a log line for another reason.
constexpr const char* kScriptKey = "flow-script-key-0123";

// Index of the first journal line equal to `line`, or -1.
long JournalIndex(const json& journal, const std::string& line) {
    // The whole line must be equal, so a request whose path goes on with an id or a query is not
    // found by its beginning.
    const auto found = std::find(journal.begin(), journal.end(), line);
    return found == journal.end() ? -1 : static_cast<long>(found - journal.begin());
}

class FlowSite : public ::testing::Test {
protected:
    // Runs once before the first FlowSite test, not before each one, which is why the pointers it
    // fills are static.
    static void SetUpTestSuite() {
        folder_ = new TempDir();
        site_ = new FakeTrackerSite(FakeTrackerSite::Flow(folder_->Path() / "site", kScriptKey));
    }
    // The site was given a path inside the folder, so it is deleted before the folder and its
    // contents go.
    static void TearDownTestSuite() {
        delete site_;
        delete folder_;
    }

    TrackerSiteConfig Site() const {
        TrackerSiteConfig site;
        site.id = "flow";
        site.kind = "flow";
        // The address is given with the API path and a closing slash, yet the requests the tests
        // expect hold /api/v1.1 just once: the connector has to cut the ending off, as
        // FlowSiteRoot does in the last test.
        site.base_url = site_->BaseUrl() + "/api/v1.1/";
        site.user = "dovrane_review";
        site.ca_cert_file = site_->CaFile();
        // Maps the player's status words to the site's codes: a note with "approved" sends "apr".
        // A word that is no key here, such as "not approved" with a space, is refused unless it is
        // itself a valid code.
        site.status_map = {{"approved", "apr"}, {"not_approved", "fix"}};
        return site;
    }

    std::unique_ptr<FlowConnector> SignedIn(const std::string& key = kScriptKey) {
        std::string error;
        // The log callback holds this fixture's address, so the connector must not outlive the
        // test that asked for it.
        auto flow = MakeFlowConnector(
            Site(), key, [this](const std::string& line) { log_.push_back(line); }, &error);
        EXPECT_TRUE(flow) << error;
        const auto name = flow->SignIn();
        // Only the right key has to sign in; with another key the caller gets the connector back
        // and checks the refusal itself. What follows << is evaluated only when the check fails,
        // so Display() is not called on a null error.
        if (key == kScriptKey) EXPECT_EQ(ErrorOf(name), nullptr) << ErrorOf(name)->Display();
        return flow;
    }

    static TempDir* folder_;
    static FakeTrackerSite* site_;
    // GoogleTest makes a new fixture object for each test, so this starts empty every time, unlike
    // the shared site.
    std::vector<std::string> log_;
};

TempDir* FlowSite::folder_ = nullptr;
FakeTrackerSite* FlowSite::site_ = nullptr;

TEST_F(FlowSite, ListsProjectsPlaylistsStatusesAndReadsVersionsAsRows) {
    ASSERT_TRUE(site_->Running());
    auto flow = SignedIn();
    const auto projects = flow->ListProjects();
    // A result holds either a value or a TrackerError. This check has to end the test before
    // std::get<0> is used, which would throw std::bad_variant_access on an error.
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
    // The path names a single file, with the number of first_frame in it, not a pattern such as
    // #### or %04d.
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
    // SignedIn has already tried this key once and let the failure pass, so the SignIn below is a
    // second refusal on the same connector.
    auto refused = SignedIn("not-the-key-9876");
    const auto again = refused->SignIn();
    ASSERT_NE(ErrorOf(again), nullptr);
    EXPECT_EQ(ErrorOf(again)->kind, "auth_failed");
    EXPECT_NE(ErrorOf(again)->message.find("Admin > Scripts"), std::string::npos);
    // After a refused sign-in a list call fails with a kind of its own, so callers can tell "never
    // signed in" from "the key was refused".
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");

    auto flow = SignedIn();
    // Counted after the sign-in, so an equal count further down proves that the bad ids and the
    // bad status were stopped before any request. It works because the /_fake/ requests are not
    // counted in the journal themselves.
    const std::size_t sent = site_->Control("GET", "/_fake/requests").size();
    EXPECT_EQ(std::get<TrackerError>(flow->ListPlaylists("70/../1")).message, "Flow: not a project id");
    EXPECT_EQ(std::get<TrackerError>(flow->GetPlaylistItems("1234567890123456789")).message, "Flow: not a playlist id");
    EXPECT_EQ(std::get<TrackerError>(flow->SetStatus("6012", "not approved")).message, "Flow: not a status code");
    EXPECT_EQ(site_->Control("GET", "/_fake/requests").size(), sent);
    // Both connectors write to the same log_, so the loop covers the refused sign-ins as well as
    // the good one.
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
    // Only the start of the note request is compared, which is enough to show its address and the
    // masked authorization. The status request below is compared whole, with "approved" already
    // turned into "apr".
    EXPECT_EQ(std::get<0>(described)[0].rfind("POST /api/v1.1/entity/notes\nAuthorization: ***\n", 0), 0u)
        << std::get<0>(described)[0];
    EXPECT_EQ(std::get<0>(described)[1],
              "PUT /api/v1.1/entity/versions/6012\nAuthorization: ***\nAccept: application/json\n"
              "Content-Type: application/json\n{\"sg_status_list\":\"apr\"}\n");
    // The dry run may read from the site but must change nothing: the number of notes is the same
    // and 6012 is still "rev".
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_before);
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["6012"], "rev");

    const auto id = flow->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    // The newest note is the last in the list, so back() is the one just published.
    const json sent = site_->Control("GET", "/_fake/notes").back();
    EXPECT_EQ(std::to_string(sent["id"].get<int>()), std::get<std::string>(id));
    EXPECT_EQ(sent["content"], "Grain \xef\xbf\xbd too strong");
    EXPECT_EQ(sent["subject"], "Dovrane Review: comp_v012");
    // The note carried only an email and a name; what goes out is a link to the site's user 41. In
    // the same way task 900 and shot 1160 were not in the note: they are the ones the rows list
    // for version 6012.
    EXPECT_EQ(sent["user"], (json{{"id", 41}, {"type", "HumanUser"}}));
    EXPECT_EQ(sent["tasks"], json::array({{{"id", 900}, {"type", "Task"}}}));
    EXPECT_EQ(sent["note_links"], json::parse(R"([{"id":6012,"type":"Version"},{"id":1160,"type":"Shot"}])"));
    EXPECT_EQ(site_->Control("GET", "/_fake/versions")["6012"], "apr");
    const json journal = site_->Control("GET", "/_fake/requests");
    // The journal runs over the whole suite and JournalIndex gives the first match, so this proves
    // the order only as long as no earlier test publishes a note or sets this status.
    const long note_at = JournalIndex(journal, "POST /api/v1.1/entity/notes");
    const long status_at = JournalIndex(journal, "PUT /api/v1.1/entity/versions/6012");
    ASSERT_GE(note_at, 0);
    EXPECT_GT(status_at, note_at);

    note.status = "not approved";  // no status code: refused after the reads, before any write
    const std::size_t notes_after = site_->Control("GET", "/_fake/notes").size();
    EXPECT_EQ(std::get<TrackerError>(flow->PublishNote(note)).message, "Flow: not a status code");
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_after);
}

// Each fault of the project search gives one kind and a reason, or is
// overcome by the read's retries.
TEST_F(FlowSite, FaultsOfTheSiteBecomeOneLineReasonsOrAreRetried) {
    auto flow = SignedIn();
    // A rule without "times" goes on for every retry, so "down" ends in an error. "busy once"
    // applies to one request only: the retry gets a normal answer and the list comes through.
    struct Case {
        const char* name;
        json rule;
        const char* kind;  // empty: the list still comes
        const char* words;
    } cases[] = {
        {"endless", {{"fault", "endless"}}, "bad_response", "larger than 64 MiB"},
        {"malformed", {{"fault", "malformed"}}, "bad_response", "unexpected answer"},
        {"deep", {{"fault", "deep"}}, "bad_response", "unexpected answer"},
        {"cut", {{"fault", "cut"}}, "network", ""},
        {"busy once", {{"status", 429}, {"retry_after", "1"}, {"times", 1}}, "", ""},
        {"down", {{"status", 503}}, "server_error", "HTTP 503"},
    };
    for (Case& c : cases) {
        // The path is a pattern, and the $ ties it to the project search, so the other requests
        // are answered as usual.
        c.rule["path"] = "/entity/projects/_search$";
        c.rule["name"] = c.name;
        site_->SetFaults(json::array({c.rule}));
        const auto projects = flow->ListProjects();
        // Cleared before the checks: a failing ASSERT leaves the test at once and would hand the
        // fault on to the tests after it.
        site_->SetFaults(json::array());
        if (std::string(c.kind).empty()) {
            EXPECT_EQ(ErrorOf(projects), nullptr) << c.name << ": " << ErrorOf(projects)->Display();
            continue;
        }
        ASSERT_NE(ErrorOf(projects), nullptr) << c.name;
        EXPECT_EQ(ErrorOf(projects)->kind, c.kind) << c.name << ": " << ErrorOf(projects)->message;
        // For "cut" the words are empty; find("") gives 0, so the check passes and only the kind
        // counts.
        EXPECT_NE(ErrorOf(projects)->message.find(c.words), std::string::npos)
            << c.name << ": " << ErrorOf(projects)->message;
        EXPECT_EQ(ErrorOf(projects)->message.find('\n'), std::string::npos) << c.name;
    }
}

TEST_F(FlowSite, ASearchOf200FullPagesKeepsItsRowsAndSaysItWasCut) {
    auto flow = SignedIn();
    json records = json::array();
    // 500 records make a full page. Each request gets this same page again, so no short page ever
    // tells the connector that the list has ended, and only its page limit can stop it.
    for (int id = 1; id <= 500; ++id)
        records.push_back({{"type", "Project"}, {"id", id}, {"attributes", {{"name", "P"}}}});
    site_->SetFaults(json::array({{{"path", "/entity/projects/_search$"}, {"text", json{{"data", records}}.dump()}}}));
    const auto projects = flow->ListProjects();
    site_->SetFaults(json::array());
    ASSERT_EQ(ErrorOf(projects), nullptr) << ErrorOf(projects)->Display();
    // 200 pages of 500 records are 100000 rows. The ids repeat from page to page, so the count
    // also shows that rows are not merged by id.
    EXPECT_EQ(std::get<0>(projects).size(), 100000u);
    EXPECT_EQ(flow->TakeCutNotice(),
              "Flow: the search stopped after 200 pages of 500 records; later records are not listed");
}

TEST_F(FlowSite, VersionLinksGiveRowsInTheLinksOrder) {
    auto flow = SignedIn();
    const auto rows = flow->OpenVersionLink({"6013", "6012", "6013"});
    ASSERT_EQ(ErrorOf(rows), nullptr) << ErrorOf(rows)->Display();
    // An id given twice gives two rows: 6013, 6012, 6013 stays three long, in the link's order.
    ASSERT_EQ(std::get<0>(rows).size(), 3u);
    EXPECT_EQ(std::get<0>(rows)[0].version_id, "6013");
    EXPECT_EQ(std::get<0>(rows)[1].version_name, "comp_v012");
    EXPECT_EQ(std::get<0>(rows)[2].version_id, "6013");

    const std::size_t sent = site_->Control("GET", "/_fake/requests").size();
    // One bad id refuses the whole link; the unchanged count below shows that the good 6012 was
    // not asked for either.
    EXPECT_EQ(std::get<TrackerError>(flow->OpenVersionLink({"6012", "x"})).message, "Flow: not a version id");
    EXPECT_EQ(site_->Control("GET", "/_fake/requests").size(), sent);
}

// The movie bytes of the fake (fake_flow.py's movie_bytes).
std::string MovieBytes(int version) {
    // For 6012 this is "MOVIE6012-" 5000 times, 10 bytes each, so 50000 bytes. It must equal the
    // fake's bytes exactly, as both the content and the listed size are compared with it.
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "MOVIE" + std::to_string(version) + "-";
    return bytes;
}

TEST_F(FlowSite, PlaylistRowsFollowTheConnectionsOrderUnlessTheSiteHidesThem) {
    auto flow = SignedIn();
    // On an error the list holds just the error's kind, so order and failure can be checked with
    // the same comparison, as in {"server_error"}.
    const auto ids_of = [&] {
        const auto items = flow->GetPlaylistItems("501");
        std::vector<std::string> ids;
        if (ErrorOf(items) != nullptr) return std::vector<std::string>{ErrorOf(items)->kind};
        for (const TrackerItem& row : std::get<0>(items)) ids.push_back(row.version_id);
        return ids;
    };
    // Rearranged on the site: 6013 first; a connection to a version the playlist lacks is ignored.
    const json reordered = {
        {"data", json::array({{{"type", "PlaylistVersionConnection"},
                               {"id", 1},
                               {"relationships", {{"version", {{"data", {{"type", "Version"}, {"id", 6013}}}}}}}},
                              {{"type", "PlaylistVersionConnection"},
                               {"id", 2},
                               {"relationships", {{"version", {{"data", {{"type", "Version"}, {"id", 9999}}}}}}}},
                              {{"type", "PlaylistVersionConnection"},
                               {"id", 3},
                               {"relationships", {{"version", {{"data", {{"type", "Version"}, {"id", 6012}}}}}}}}})}};
    const std::string connections = "/entity/playlist_version_connections/_search$";
    site_->SetFaults(json::array({{{"path", connections}, {"text", reordered.dump()}}}));
    EXPECT_EQ(ids_of(), (std::vector<std::string>{"6013", "6012"}));
    // A script that may not read connections keeps the playlist's own order; any other failure fails the load.
    site_->SetFaults(json::array({{{"path", connections}, {"status", 403}}}));
    EXPECT_EQ(ids_of(), (std::vector<std::string>{"6012", "6013"}));
    site_->SetFaults(json::array({{{"path", connections}, {"status", 503}}}));
    EXPECT_EQ(ids_of(), (std::vector<std::string>{"server_error"}));
    site_->SetFaults(json::array());
    const json journal = site_->Control("GET", "/_fake/requests");
    // Proves that the connector searches the connections at the very path the rules above matched;
    // with a wrong path the faults would never have applied.
    EXPECT_GE(JournalIndex(journal, "POST /api/v1.1/entity/playlist_version_connections/_search"), 0) << journal.dump();
}

TEST(FlowPlaylistOrder, ConnectionsComeFirstOnceEachThenThePlaylistsOwnOrder) {
    using Ids = std::vector<std::string>;
    EXPECT_EQ(OrderFlowPlaylistVersions({"1", "2", "3"}, {}), (Ids{"1", "2", "3"}));
    // 3 and 1 come from the connections, the second 3 is skipped as a repeat, 9 is not in the
    // playlist, and 2 follows as the one left over.
    EXPECT_EQ(OrderFlowPlaylistVersions({"1", "2", "3"}, {"3", "1", "3", "9"}), (Ids{"3", "1", "2"}));
    // A repeat in the playlist itself is dropped too: 2 comes first by its connection, then 1
    // once.
    EXPECT_EQ(OrderFlowPlaylistVersions({"1", "1", "2"}, {"2"}), (Ids{"2", "1"}));
}

TEST_F(FlowSite, UploadedMoviesStreamThroughOneRedirectAndStorageNeverSeesTheToken) {
    auto flow = SignedIn();
    const auto items = flow->GetPlaylistItems("501");
    ASSERT_EQ(ErrorOf(items), nullptr) << ErrorOf(items)->Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].media_url, site_->BaseUrl() + "/api/v1.1/entity/versions/6012/uploaded_movie/8801");
    // -1 means the size is not known from the row; 6013 has its size in the listing. The size
    // checks further down rely on this difference.
    EXPECT_EQ(rows[0].media_size, -1);
    EXPECT_EQ(rows[1].media_size, static_cast<int64_t>(MovieBytes(6013).size()));

    // 6012: on storage, which redirects to a path of its own; 6013: the site redirects to storage.
    for (const TrackerItem& row : rows) {
        std::string kept;
        int restarts = 0;
        // The first callback runs when a body starts and must drop what was kept so far, or bytes
        // of an earlier answer would stay in front of the movie. The second takes the bytes as
        // they come and returns true.
        const auto got = flow->Download(
            row.media_url, [&] { kept.clear(), ++restarts; },
            [&](const char* data, std::size_t size) { return kept.append(data, size), true; });
        ASSERT_EQ(ErrorOf(got), nullptr) << row.version_id << ": " << ErrorOf(got)->Display();
        EXPECT_EQ(kept, MovieBytes(std::stoi(row.version_id))) << row.version_id;
        EXPECT_EQ(std::get<int64_t>(got), static_cast<int64_t>(kept.size()));
        // Both movies are reached through a redirect, and the start callback ran twice for each,
        // so a caller must be ready to begin again from nothing.
        EXPECT_EQ(restarts, 2) << row.version_id;
    }
    const json journal = site_->Control("GET", "/_fake/requests");
    EXPECT_GE(JournalIndex(journal, "GET /api/v1.1/entity/attachments/8801"), 0);
    EXPECT_GE(JournalIndex(journal, "GET storage /movies/6012-stored.mp4"), 0);
    EXPECT_GE(JournalIndex(journal, "GET storage /movies/6013.mov"), 0);
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find("X-Amz-Signature"), std::string::npos) << line;
        EXPECT_EQ(line.find("/movies/"), std::string::npos) << line;
    }

    const auto ignore = [](const char*, std::size_t) { return true; };
    // A download that succeeds gives a default TrackerError, so a missing refusal shows up as a
    // wrong message and not as a null dereference.
    const auto refused = [&](const std::string& version, int64_t limit) {
        const auto got = flow->DownloadUploadedMovie(
            version, limit, [] {}, ignore);
        return ErrorOf(got) != nullptr ? *ErrorOf(got) : TrackerError{};
    };
    // Sizes known from the field (6013) or the attachment (6012) stop the fetch before it starts.
    const std::size_t before = site_->Control("GET", "/_fake/requests").size();
    // The limit passed is 100 bytes and the movies are 50000, while the words always say 2 GB.
    // "not downloaded" is the refusal before the fetch; "not kept", further down, is the one after
    // the body has begun.
    EXPECT_EQ(refused("6013", 100).message, "the preview is larger than 2 GB: not downloaded in this version");
    EXPECT_EQ(refused("6012", 100).message, "the preview is larger than 2 GB: not downloaded in this version");
    // Only lines added since `before` are looked at, because the downloads above did go to
    // storage.
    const json after = site_->Control("GET", "/_fake/requests");
    for (std::size_t i = before; i < after.size(); ++i)
        EXPECT_EQ(after[i].get<std::string>().find("storage"), std::string::npos);
    // An unreadable attachment leaves the size unknown: the body itself is stopped.
    site_->SetFaults(json::array({{{"path", "/entity/attachments/"}, {"status", 403}}}));
    EXPECT_EQ(refused("6012", 100).message, "the preview is larger than 2 GB: not kept in this version");
    site_->SetFaults(json::array());
    EXPECT_EQ(refused("12a", 100).message, "Flow: not a version id");
    // The path looks like one of the site's own, but the host is another, so the address is
    // refused as a "config" error.
    EXPECT_EQ(std::get<TrackerError>(
                  flow->Download(
                      "https://elsewhere.example/api/v1.1/entity/versions/6012/uploaded_movie", [] {}, ignore))
                  .kind,
              "config");
}

TEST_F(FlowSite, PicturesGoToStorageWithoutTheTokenAndAFailedOneWithdrawsTheNoteAndItsAttachments) {
    auto flow = SignedIn();
    // The 300 bytes are no real picture; the upload goes by the file and does not need its content
    // to be valid.
    testsupport::WriteWholeFile(folder_->Path() / "frame.png", std::string(300, 'p'));
    TrackerNote note;
    note.version_id = "6013";
    note.text = "See the frame";
    note.attachments = {{.frame = 1012, .file = (folder_->Path() / "frame.png").string()}};
    const auto id = flow->PublishNote(note);
    ASSERT_EQ(ErrorOf(id), nullptr) << ErrorOf(id)->Display();
    const json sent = site_->Control("GET", "/_fake/notes").back();
    ASSERT_EQ(sent["attachments"].size(), 1u) << sent.dump();
    // The name on the site is made from the frame number, 1012, not from the local name frame.png.
    EXPECT_EQ(sent["attachments"][0]["name"], "f1012.png");
    for (const std::string& line : log_) EXPECT_EQ(line.find("X-Amz-Signature"), std::string::npos) << line;

    // The third of four pictures fails: the two already linked go, then the note.
    for (int32_t frame : {1013, 1014, 1015})
        note.attachments.push_back({.frame = frame, .file = (folder_->Path() / "frame.png").string()});
    // Taken after the first publish, so its note and attachment belong to the state that the
    // withdrawal must bring back.
    const std::size_t notes_before = site_->Control("GET", "/_fake/notes").size();
    const json attachments_before = site_->Control("GET", "/_fake/attachments");
    const std::size_t journal_before = site_->Control("GET", "/_fake/requests").size();
    // "skip" lets two uploads through and fails those after them. No "times" is given, so trying
    // the third picture again fails as well.
    site_->SetFaults(json::array({{{"method", "PUT"}, {"path", "^/bucket/"}, {"skip", 2}, {"status", 500}}}));
    const auto failed = flow->PublishNote(note);
    site_->SetFaults(json::array());
    ASSERT_NE(ErrorOf(failed), nullptr);
    EXPECT_EQ(ErrorOf(failed)->kind, "server_error");
    EXPECT_NE(ErrorOf(failed)->message.find("; the new note was withdrawn, nothing is left on the site"),
              std::string::npos)
        << ErrorOf(failed)->message;
    EXPECT_EQ(site_->Control("GET", "/_fake/notes").size(), notes_before);
    EXPECT_EQ(site_->Control("GET", "/_fake/attachments"), attachments_before);
    std::vector<std::string> deletes;
    const json journal = site_->Control("GET", "/_fake/requests");
    // "DELETE " is 7 characters long, so substr starts at the path. 32 characters hold the 29 of
    // /api/v1.1/entity/attachments/ and a little of the id, enough to tell an attachment from a
    // note.
    for (std::size_t i = journal_before; i < journal.size(); ++i)
        if (journal[i].get<std::string>().rfind("DELETE ", 0) == 0)
            deletes.push_back(journal[i].get<std::string>().substr(7, 32));
    ASSERT_EQ(deletes.size(), 3u);
    EXPECT_EQ(deletes[0].rfind("/api/v1.1/entity/attachments/", 0), 0u);
    EXPECT_EQ(deletes[1].rfind("/api/v1.1/entity/attachments/", 0), 0u);
    EXPECT_EQ(deletes[2].rfind("/api/v1.1/entity/notes/", 0), 0u);
}

TEST(FlowTexts, SiteRootFieldMapFramePatternsAndWildNumbers) {
    for (const char* url :
         {"https://s.example/", "https://s.example/api/v1.1/", "https://s.example/api/v1", "https://s.example/api"})
        EXPECT_EQ(FlowSiteRoot(url), "https://s.example") << url;
    // The ending is matched by case, so /API stays, and it is cut only once: /api/api leaves /api.
    EXPECT_EQ(FlowSiteRoot("https://s.example/API"), "https://s.example/API");
    EXPECT_EQ(FlowSiteRoot("https://s.example/api/api"), "https://s.example/api");

    // An empty name means different things: an empty status falls back to sg_status_list, while an
    // empty movie_path stays empty. A dot is allowed in a name, and a name of 129 characters is
    // too long and gives way to sg_path_to_frames.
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
        {"/s/shot.%d.exr", 12, "/s/shot.12.exr"},       {"/a#b/%04d/x.####.exr", 5, "/a#b/%04d/x.0005.exr"},
        {"/s/shot.####.exr", -1, "/s/shot.####.exr"},
    };
    // #### and %04d pad to four digits, so 7 becomes 0007, and %d does not pad. %4d is left as it
    // stands, and so is a path whose first frame is -1. Only the file name is filled: the # and
    // %04d in the folders of /a#b/%04d/ remain.
    for (const Case& c : cases) EXPECT_EQ(FillFramePattern(c.path, c.first), c.filled) << c.path;

    // Each of these gives the fallback, -1. 3000000000 is above the int32 limit of 2147483647,
    // 9223372036854775808 is one more than int64 can hold, and "1001" in quotes is a string, not a
    // number.
    for (const char* wild : {"1e300", "9223372036854775808", "3000000000", "-3000000000", "\"1001\""})
        EXPECT_EQ(FlowInt32(json::parse(wild), -1), -1) << wild;
    // A fraction is cut off, not rounded: 1001.9 gives 1001.
    EXPECT_EQ(FlowInt32(json::parse("1001.9"), -1), 1001);
}

}  // namespace flow_connector_test
