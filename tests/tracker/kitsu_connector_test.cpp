#include <gtest/gtest.h>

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
        folder_ = new TempDir();
        testsupport::WriteWholeFile(folder_->Path() / "preview.mp4", std::string(5000, 'm'));
        site_ = new FakeKitsuSite(folder_->Path() / "site", kPassword, folder_->Path() / "preview.mp4");
    }
    static void TearDownTestSuite() {
        delete site_;
        delete folder_;
    }

    TrackerSiteConfig Site() const {
        TrackerSiteConfig site;
        site.id = "studio";
        site.kind = "kitsu";
        site.base_url = site_->BaseUrl() + "/api/";
        site.user = "alice@example.com";
        site.ca_cert_file = site_->CaFile();
        site.status_map = {{"approved", "done"}, {"not_approved", "retake"}};
        return site;
    }

    std::unique_ptr<KitsuConnector> Connector(const TrackerSiteConfig& site, const std::string& password) {
        std::string error;
        auto connector = MakeKitsuConnector(site, password, [this](const std::string& line) { log_.push_back(line); }, &error);
        EXPECT_TRUE(connector) << error;
        return connector;
    }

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
    ASSERT_EQ(std::get_if<TrackerError>(&name), nullptr) << std::get<TrackerError>(name).Display();
    EXPECT_EQ(std::get<std::string>(name), "Alice Reviewer");

    const auto projects = kitsu->ListProjects();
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
    EXPECT_EQ(std::get<TrackerError>(refused->ListProjects()).kind, "not_connected");
    // Texts are made of parts that hold no secret, so even one too short to mask never shows.
    auto short_refused = Connector(Site(), "Zq%");
    const auto short_result = short_refused->SignIn();
    ASSERT_NE(std::get_if<TrackerError>(&short_result), nullptr);
    EXPECT_EQ(std::get<TrackerError>(short_result).message.find("Zq%"), std::string::npos);

    auto kitsu = Connector(Site(), kPassword);
    ASSERT_TRUE(Succeeded(kitsu->SignIn()));
    const auto bad = kitsu->GetPlaylistItems("pl1/../x");
    EXPECT_EQ(std::get<TrackerError>(bad).message, "Kitsu: not a playlist id");
    EXPECT_EQ(std::get<TrackerError>(kitsu->GetPlaylistItems("nope")).kind, "not_found");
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

    const nlohmann::json comments = site_->Comments();
    const auto sent = std::find_if(comments.begin(), comments.end(),
                                   [&](const nlohmann::json& c) { return c["id"] == std::get<std::string>(id); });
    ASSERT_NE(sent, comments.end());
    EXPECT_EQ((*sent)["text"], "Grain is too strong");
    EXPECT_EQ((*sent)["task_status_id"], "st2");
    ASSERT_EQ((*sent)["files"].size(), 1u);
    EXPECT_EQ((*sent)["files"][0]["name"], "f1012.png");
    EXPECT_EQ((*sent)["files"][0]["bytes"], 300);

    EXPECT_EQ(std::get<TrackerError>(kitsu->SetStatus("t2", "no-such-status")).message,
              "Kitsu: no task status 'no-such-status' on this site");
    note.attachments[0].file = (folder_->Path() / "missing.png").string();
    EXPECT_EQ(std::get<TrackerError>(kitsu->PublishNote(note)).message, "Kitsu: cannot read the image of frame 1012");
}

TEST_F(KitsuSite, SiteOfAnUnknownAuthorityIsRefused) {
    TrackerSiteConfig site = Site();
    site.ca_cert_file.clear();
    auto kitsu = Connector(site, kPassword);
    const auto result = kitsu->SignIn();
    ASSERT_NE(std::get_if<TrackerError>(&result), nullptr);
    EXPECT_EQ(std::get<TrackerError>(result).kind, "network");
    EXPECT_NE(std::get<TrackerError>(result).message.find("certificate"), std::string::npos)
        << std::get<TrackerError>(result).message;
}

TEST_F(KitsuSite, LoopbackSiteNeverGoesThroughTheEnvironmentProxy) {
    // A proxy that nobody answers: a request sent through it could not succeed.
    testsupport::ScopedEnv proxy("HTTPS_PROXY", "http://127.0.0.1:9");
    auto kitsu = Connector(Site(), kPassword);
    EXPECT_TRUE(Succeeded(kitsu->SignIn()));
}

}  // namespace
