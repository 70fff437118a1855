/*
 * Runs the Kitsu connector against a fake site and checks its results against what that site
 * recorded. The fixture starts one FakeKitsuSite for the whole suite, Site() describes it, and
 * Connector() builds a fresh connector per call whose log lines land in log_. Sign-in comes first,
 * then listing, reading or publishing; Comments() and Requests() of the fake show what arrived.
 * That record outlives a single test, so tests find a comment by its id, look at the newest one,
 * or compare counts taken before and after. The person lookup is tested directly on JSON text,
 * without a site.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/temp_dir.h"
#include "tracker/kitsu_connector.h"

namespace {

using testsupport::FakeKitsuSite;
using testsupport::TempDir;

constexpr const char* kPassword = "correct-horse-battery";

// Turns an error result into a test failure that shows its text, and returns false so that the
// caller can stop with ASSERT_TRUE. ADD_FAILURE is used because the ASSERT macros return void and
// would not compile in a function that returns bool.
bool Succeeded(const TrackerResult<std::string>& result) {
    if (const TrackerError* error = ErrorOf(result)) {
        ADD_FAILURE() << error->Display();
        return false;
    }
    return true;
}

// One site for the suite: starting it makes a CA and spawns python.
class KitsuSite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder has to exist first: the preview file and the site's own directory are both
        // placed in it.
        folder_ = new TempDir();
        testsupport::WriteWholeFile(folder_->Path() / "preview.mp4", std::string(5000, 'm'));
        site_ = new FakeKitsuSite(folder_->Path() / "site", kPassword, folder_->Path() / "preview.mp4");
    }
    static void TearDownTestSuite() {
        // Reverse order of the set-up: the site goes before the folder that holds its directory
        // and preview.
        delete site_;
        delete folder_;
    }

    TrackerSiteConfig Site() const {
        TrackerSiteConfig site;
        site.id = "studio";
        site.kind = "kitsu";
        // The trailing slash must not be doubled when paths are joined: the playlist test expects
        // a media URL of BaseUrl() + "/api/movies/..." with a single slash.
        site.base_url = site_->BaseUrl() + "/api/";
        site.user = "alice@example.com";
        site.ca_cert_file = site_->CaFile();
        // Maps review decisions to status names of the site. "approved" becomes "done", which
        // reaches the site as task_status_id st2. A word that has no entry, such as "retake", is
        // looked up as it stands and gives st3.
        site.status_map = {{"approved", "done"}, {"not_approved", "retake"}};
        return site;
    }

    // The log callback captures this, so a connector must not outlive the fixture object. The
    // tests keep it in a local unique_ptr, which is destroyed at the end of the test body, before
    // the fixture.
    std::unique_ptr<KitsuConnector> Connector(const TrackerSiteConfig& site, const std::string& password) {
        std::string error;
        auto connector = MakeKitsuConnector(
            site, password, [this](const std::string& line) { log_.push_back(line); }, &error);
        EXPECT_TRUE(connector) << error;
        return connector;
    }

    // Static because the suite hooks run without a fixture object and gtest makes a new fixture
    // for each test. log_ is an ordinary member, so each test starts with an empty log.
    static TempDir* folder_;
    static FakeKitsuSite* site_;
    std::vector<std::string> log_;
};

TempDir* KitsuSite::folder_ = nullptr;
FakeKitsuSite* KitsuSite::site_ = nullptr;

TEST_F(KitsuSite, SignsInListsAndReadsThePlaylistAsRows) {
    ASSERT_TRUE(site_->Running());
    auto kitsu = Connector(Site(), kPassword);
    const auto name = kitsu->SignIn();
    // The streamed std::get runs only when the assertion fails, that is, when the result does hold
    // an error; on success it would throw.
    ASSERT_EQ(std::get_if<TrackerError>(&name), nullptr) << std::get<TrackerError>(name).Display();
    EXPECT_EQ(std::get<std::string>(name), "Alice Reviewer");

    const auto projects = kitsu->ListProjects();
    // std::get<0> throws when the result holds an error instead of the list, and gtest reports
    // that exception as a failure of the test.
    ASSERT_EQ(std::get<0>(projects).size(), 1u);
    EXPECT_EQ(std::get<0>(projects)[0].name, "Demo");
    // The fake answers every page after the first with [], so paging stops there.
    const auto playlists = kitsu->ListPlaylists("p1");
    ASSERT_EQ(std::get<0>(playlists).size(), 1u);
    EXPECT_EQ(std::get<0>(playlists)[0].id, "pl1");

    const auto items = kitsu->GetPlaylistItems("pl1");
    ASSERT_EQ(std::get_if<TrackerError>(&items), nullptr) << std::get<TrackerError>(items).Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].shot_name, "SQ01_0010");
    EXPECT_EQ(rows[0].version_name, "v003");
    EXPECT_EQ(rows[0].task, "Compositing");
    EXPECT_EQ(rows[0].status, "wfa");
    EXPECT_EQ(rows[0].first_frame, 1001);
    EXPECT_EQ(rows[0].last_frame, 1024);
    EXPECT_EQ(rows[0].media_url, site_->BaseUrl() + "/api/movies/originals/preview-files/pf1.mp4");
    // A preview still processing has a version but nothing to download yet.
    EXPECT_EQ(rows[1].version_id, "pf2");
    EXPECT_TRUE(rows[1].media_url.empty());
}

TEST_F(KitsuSite, RefusalsAndBadIdsNeverCarryTheSecret) {
    auto refused = Connector(Site(), "wrong-password-123");
    const auto result = refused->SignIn();
    ASSERT_NE(std::get_if<TrackerError>(&result), nullptr);
    EXPECT_EQ(std::get<TrackerError>(result).kind, "auth_failed");
    EXPECT_EQ(std::get<TrackerError>(result).message, "Kitsu: the e-mail or the password was refused");
    // A refused sign-in leaves the connector unconnected, so later calls answer "not_connected"
    // instead of repeating the password error.
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");
    // Texts are made of parts that hold no secret, so even one too short to mask never shows.
    auto short_refused = Connector(Site(), "Zq%");
    const auto short_result = short_refused->SignIn();
    ASSERT_NE(std::get_if<TrackerError>(&short_result), nullptr);
    EXPECT_EQ(std::get<TrackerError>(short_result).message.find("Zq%"), std::string::npos);

    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    // An id with path characters gets a refusal of its own, while the well-formed but unknown
    // "nope" below is reported as not_found.
    const auto bad = kitsu->GetPlaylistItems("pl1/../x");
    EXPECT_EQ(std::get<TrackerError>(bad).message, "Kitsu: not a playlist id");
    EXPECT_EQ(std::get<TrackerError>(kitsu->GetPlaylistItems("nope")).kind, "not_found");
    // Without this check an empty log would let the loop below pass without having looked at a
    // single line.
    ASSERT_FALSE(log_.empty());
    for (const std::string& line : log_) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-password-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("Zq%"), std::string::npos) << line;
        EXPECT_EQ(line.find("acc-"), std::string::npos) << line;
    }
}

TEST_F(KitsuSite, CommentCarriesTextMappedStatusAndAttachments) {
    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    testsupport::WriteWholeFile(folder_->Path() / "frame.png", std::string(300, 'p'));
    TrackerNote note;
    note.task_id = "t2";
    note.text = "Grain is too strong";
    note.status = "approved";  // the site's status map turns it into "done"
    TrackerNoteAttachment attachment;
    attachment.file = (folder_->Path() / "frame.png").string();
    attachment.frame = 1012;
    note.attachments.push_back(attachment);
    const auto id = kitsu->PublishNote(note);
    ASSERT_EQ(std::get_if<TrackerError>(&id), nullptr) << std::get<TrackerError>(id).Display();

    // Kept in one local value so that begin() and end() below belong to the same document. The
    // search goes by the returned id because the suite shares the site and other tests leave
    // comments there too.
    const nlohmann::json comments = site_->Comments();
    const auto sent = std::find_if(comments.begin(), comments.end(),
                                   [&](const nlohmann::json& c) { return c["id"] == std::get<std::string>(id); });
    ASSERT_NE(sent, comments.end());
    EXPECT_EQ((*sent)["text"], "Grain is too strong");
    EXPECT_EQ((*sent)["task_status_id"], "st2");
    ASSERT_EQ((*sent)["files"].size(), 1u);
    // The note gave no file name, so the name is built from the frame number: 1012 becomes
    // f1012.png. The 300 bytes are the size of the file written above.
    EXPECT_EQ((*sent)["files"][0]["name"], "f1012.png");
    EXPECT_EQ((*sent)["files"][0]["bytes"], 300);

    EXPECT_EQ(std::get<TrackerError>(kitsu->SetStatus("t2", "no-such-status")).message,
              "Kitsu: no task status 'no-such-status' on this site");
    // The same note, now with a picture that does not exist: the whole publish is refused, and the
    // message names the frame, not the path.
    note.attachments[0].file = (folder_->Path() / "missing.png").string();
    EXPECT_EQ(std::get<TrackerError>(kitsu->PublishNote(note)).message, "Kitsu: cannot read the image of frame 1012");
}

TEST_F(KitsuSite, SiteOfAnUnknownAuthorityIsRefused) {
    TrackerSiteConfig site = Site();
    // Without the CA file nothing vouches for the fake's certificate. The password is the right
    // one, so the expected failure is of kind "tls" and not "auth_failed".
    site.ca_cert_file.clear();
    auto kitsu = Connector(site, kPassword);
    const auto result = kitsu->SignIn();
    ASSERT_NE(std::get_if<TrackerError>(&result), nullptr);
    EXPECT_EQ(std::get<TrackerError>(result).kind, "tls");
    EXPECT_NE(std::get<TrackerError>(result).message.find("certificate"), std::string::npos)
        << std::get<TrackerError>(result).message;
}

TEST_F(KitsuSite, LoopbackSiteNeverGoesThroughTheEnvironmentProxy) {
    // A proxy that nobody answers: a request sent through it could not succeed.
    testsupport::ScopedEnv proxy("HTTPS_PROXY", "http://127.0.0.1:9");
    // Built while the variable is set, so the connector would meet the proxy whether it reads the
    // environment now or when it sends.
    auto kitsu = Connector(Site(), kPassword);
    EXPECT_TRUE(Succeeded(kitsu->SignIn()));
}

// Counts entries equal to the whole line, method and path together; a path with anything appended
// does not count. An empty list gives 0.
int CountRequests(const nlohmann::json& requests, const std::string& line) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), line));
}

TEST_F(KitsuSite, FramesTheSiteCannotHoldReadAsUnknown) {
    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    const auto items = kitsu->GetPlaylistItems("pl9");
    ASSERT_EQ(std::get_if<TrackerError>(&items), nullptr) << std::get<TrackerError>(items).Display();
    const std::vector<TrackerItem>& rows = std::get<0>(items);
    ASSERT_EQ(rows.size(), 3u);
    // sh8 starts at the largest frame, so its end would wrap; sh9 sends 1e300 and 2^63; sh7 twenty digits.
    EXPECT_EQ(rows[0].first_frame, 2147483647);
    // 2147483647 is the largest 32-bit signed value, so a later end cannot be stored. Only the end
    // becomes -1, the mark for unknown; the valid start is kept.
    EXPECT_EQ(rows[0].last_frame, -1);
    EXPECT_EQ(rows[1].first_frame, -1);
    EXPECT_EQ(rows[1].last_frame, -1);
    EXPECT_EQ(rows[2].first_frame, -1);
}

TEST(KitsuPeople, AuthorIsTheOneActivePersonByEmailThenByName) {
    // A person without an "active" key counts as active, as u2 and u6 show. The last entry matches
    // by e-mail, yet its id contains a slash and is not returned.
    const std::string people = R"([
        {"id": "u2", "email": "Bob@Example.com", "full_name": "Bob Lead"},
        {"id": "u3", "email": "carol@example.com", "full_name": "Carol Gone", "active": false},
        {"id": "u4", "email": "twin@example.com", "full_name": "Twin One"},
        {"id": "u5", "email": "twin@example.com", "full_name": "Twin Two"},
        {"id": "u6", "full_name": "Dana Named"},
        {"id": "bad/id", "email": "slash@example.com"}])";
    struct Case {
        const char* email;
        const char* name;
        const char* id;
    } cases[] = {
        {"bob@example.com", "", "u2"},            // e-mail ignores case
        {"carol@example.com", "Carol Gone", ""},  // switched off, by e-mail and by name
        {"twin@example.com", "Twin One", ""},     // two by e-mail: no name pass
        {"nobody@example.com", "Dana Named", "u6"},
        {"nobody@example.com", "dana named", ""},  // names compare exactly
        {"slash@example.com", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindKitsuPersonId(people, c.email, c.name), c.id) << c.email << " " << c.name;
    // Text that does not parse gives the empty id, the same answer as no match.
    EXPECT_EQ(FindKitsuPersonId("{not json", "bob@example.com", "Bob Lead"), "");
}

TEST_F(KitsuSite, ReviewerOfTheSiteAuthorsTheCommentAndPeopleAreReadOncePerReviewer) {
    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    // Earlier tests may have read the people already, so only the growth of this count says
    // anything about this test.
    const int reads_before = CountRequests(site_->Requests(), "GET /api/data/persons");
    TrackerNote note;
    note.task_id = "t1";
    note.text = "Check the edge";
    note.author_email = "BOB@example.com";
    note.author_name = "Bob Lead";
    for (int publish = 0; publish < 2; ++publish) {
        const auto id = kitsu->PublishNote(note);
        ASSERT_TRUE(Succeeded(id));
        EXPECT_EQ(site_->Comments().back()["person_id"], "u2");
    }
    // The account signed in, in other letters, is its own author: no lookup.
    note.author_email = "ALICE@example.com";
    ASSERT_TRUE(Succeeded(kitsu->PublishNote(note)));
    EXPECT_EQ(site_->Comments().back()["person_id"], "");
    // Three notes were published but the people were read once: the second note by Bob reuses the
    // first answer, and the third needs none.
    EXPECT_EQ(CountRequests(site_->Requests(), "GET /api/data/persons"), reads_before + 1);
}

TEST_F(KitsuSite, DryRunDescribesTheOneRequestAndPostsNothing) {
    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    testsupport::WriteWholeFile(folder_->Path() / "a.png", std::string(10, 'a'));
    testsupport::WriteWholeFile(folder_->Path() / "b.png", std::string(20, 'b'));
    TrackerNote note;
    note.task_id = "t2";
    note.text = "Softer \"rim\"";
    note.status = "approved";
    // Designated initializers must follow the order in which TrackerNoteAttachment declares its
    // fields, so reordering that struct breaks this line. The first entry leaves its name and type
    // unset.
    note.attachments = {{.frame = 1001, .file = (folder_->Path() / "a.png").string()},
                        {.frame = 0,
                         .file = (folder_->Path() / "b.png").string(),
                         .is_attachment = true,
                         .file_name = "ref.jpg",
                         .content_type = "image/jpeg"}};
    const std::size_t comments_before = site_->Comments().size();
    const auto described = kitsu->DryRunPublish(note);
    ASSERT_EQ(std::get_if<TrackerError>(&described), nullptr) << std::get<TrackerError>(described).Display();
    ASSERT_EQ(std::get<0>(described).size(), 1u);
    // The picture without a name is described as f1001.png, image/png; the second keeps its given
    // name and type although its file is b.png. The authorization value is masked, and the quotes
    // in the text appear unescaped because the parts are not JSON.
    EXPECT_EQ(std::get<0>(described)[0],
              "POST /api/actions/tasks/t2/comment\n"
              "Authorization: ***\n"
              "Accept: application/json\n"
              "part task_status_id = st2\n"
              "part comment = Softer \"rim\"\n"
              "part file: f1001.png, image/png, 10 bytes\n"
              "part file-1: ref.jpg, image/jpeg, 20 bytes\n");

    // With no files the request is described with a JSON body instead of parts. "retake" is a site
    // status already, so it resolves to st3 without the map.
    const auto status_only = kitsu->DryRunStatus("t2", "retake");
    ASSERT_EQ(std::get_if<TrackerError>(&status_only), nullptr);
    const std::string text = std::get<0>(status_only)[0];
    EXPECT_NE(text.find("Content-Type: application/json\n{\"comment\":\"\",\"task_status_id\":\"st3\"}\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("session token"), std::string::npos);
    EXPECT_EQ(std::get<TrackerError>(kitsu->DryRunStatus("t2", "Nope")).message,
              "Kitsu: no task status 'Nope' on this site");
    note.attachments[0].file = (folder_->Path() / "gone.png").string();
    EXPECT_EQ(std::get<TrackerError>(kitsu->DryRunPublish(note)).message, "Kitsu: cannot read the image of frame 1001");
    // Compared at the end, so it covers the refused dry runs as well as the successful ones.
    EXPECT_EQ(site_->Comments().size(), comments_before);
}

TEST_F(KitsuSite, ACommentWhoseAnswerIsLostWarnsThatItMayExist) {
    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    TrackerNote note;
    note.task_id = "t1";
    note.text = "Lost on the way";
    note.status = "wfa";
    // Publishing with "wfa" needs the id of that status. Reading the list while the site still
    // answers lets the POST be the request that hangs.
    const auto statuses = kitsu->ListStatuses();
    ASSERT_EQ(ErrorOf(statuses), nullptr);
    site_->Hang();
    TrackerResult<std::string> result;
    // The thread writes result by reference, so the test reads it only after join().
    std::thread publish([&] { result = kitsu->PublishNote(note); });
    bool posted = false;
    // Polls every 50 ms until the POST is the newest request, so that the abort falls after
    // sending. The 30 second limit keeps a publish that never posts from blocking the suite.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !posted && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        const nlohmann::json requests = site_->Requests();
        posted = !requests.empty() && requests.back() == "POST /api/actions/tasks/t1/comment";
    }
    // Called even when the POST was not seen, so that the publish can end and join() returns. No
    // ASSERT may stand between starting the thread and join(): leaving the scope with a joinable
    // thread calls std::terminate.
    kitsu->Abort();
    publish.join();
    // Undone before the assertions, since a fatal one returns at once and would leave the shared
    // site hanging for later tests.
    site_->Unhang();
    ASSERT_TRUE(posted);
    ASSERT_NE(ErrorOf(result), nullptr);
    EXPECT_EQ(ErrorOf(result)->kind, "network");
    EXPECT_NE(ErrorOf(result)->message.find("(the note may exist: check the version before publishing again)"),
              std::string::npos)
        << ErrorOf(result)->message;
}

}  // namespace
