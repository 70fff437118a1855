// A reviewer's road through a Flow Production Tracking site on the real
// player: the script key in the desktop keyring, projects and playlists
// listed, a playlist loaded as rows, a dry run that sends nothing, then one
// note and one status, and nothing more on a second publish.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/app/end_to_end/player_process.h"
#include "tests/fakes/fake_tracker_site.h"
#include "tests/fakes/fake_kitsu_site.h"  // PrivateKeyring
#include "tests/support/temp_dir.h"

namespace flow_end_to_end_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::FakeTrackerSite;
using testsupport::PlayerProcess;
using testsupport::PrivateKeyring;

// The same value goes to the fake site and the keyring, and is searched for in the log and profile
// at the end.
constexpr const char* kScriptKey = "Flow-Key-5521-secret";

// Events that arrive while another is awaited stay in `seen`, in order, for a later call, so one
// test must pass the same vector throughout. The match is erased: the test awaits
// tracker-publish-done three times, and a kept one would answer the next wait. After 90 seconds
// the test fails and an empty object comes back.
json NextFlowEvent(PlayerProcess& player, std::vector<json>& seen, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const testsupport::ReceivedLine& line : player.TakeEvents(200ms)) seen.push_back(line.value);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].value("event", "") != name) continue;
            json found = seen[i];
            seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    }
    ADD_FAILURE() << "no " << name << " event; " << player.Log();
    return json::object();
}

TEST(FlowEndToEnd, ConnectLoadDryRunPublishOnceWithAStatus) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    FakeTrackerSite site = FakeTrackerSite::Flow(dir.Path() / "site", kScriptKey);
    ASSERT_TRUE(site.Running());
    PrivateKeyring keyring(dir.Path() / "keyring");
    ASSERT_TRUE(keyring.Running());
    // The key is stored under the site's own key and the user name that trackers.json gives below.
    // That file holds no key, so the player has to find it here.
    ASSERT_TRUE(keyring.Seed("DovraneReview/tracker/" + site.SiteKey(), "dovrane_review", kScriptKey));
    const std::filesystem::path profile = dir.Path() / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // Written before the player starts, so the site is configured from its first moment. The
    // status_map entry is what turns an approved row into the "apr" checked on the site after
    // publishing.
    testsupport::WriteWholeFile(profile / "trackers.json",
                                json{{"sites", {{{"id", "flow"},
                                                 {"kind", "flow"},
                                                 {"base_url", site.BaseUrl() + "/api/v1.1"},
                                                 {"user", "dovrane_review"},
                                                 {"ca_cert_file", site.CaFile()},
                                                 {"status_map", {{"approved", "apr"}}}}}}}
                                    .dump(2));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    // Declared after the site and the keyring, so it is destroyed before them and neither vanishes
    // under a living player.
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, {keyring.BusVariable()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    std::vector<json> events;

    AskOk(player, {{"cmd", "tracker-connect"}, {"site", "flow"}});
    const json connected = NextFlowEvent(player, events, "tracker-connected");
    ASSERT_EQ(connected["ok"], true) << connected.dump() << player.Log();
    EXPECT_EQ(connected["user"], "dovrane_review");
    AskOk(player, {{"cmd", "tracker-projects"}});
    const json projects = NextFlowEvent(player, events, "tracker-projects");
    ASSERT_EQ(projects["ok"], true) << projects.dump();
    AskOk(player, {{"cmd", "tracker-playlists"}, {"project_id", "70"}});
    const json playlists = NextFlowEvent(player, events, "tracker-playlists");
    ASSERT_EQ(playlists["ok"], true) << playlists.dump();
    AskOk(player, {{"cmd", "tracker-load-playlist"}, {"playlist_id", "501"}});
    const json loaded = NextFlowEvent(player, events, "tracker-loaded");
    ASSERT_EQ(loaded["ok"], true) << loaded.dump();
    // These two items are the two rows the autosave must hold below.
    EXPECT_EQ(loaded["items"], 2);

    // The reviewer's note and approval on the first version, as a playlist document brings them.
    json saved;
    // Parsing without exceptions turns a missing or half-written autosave into a discarded value,
    // which is no object, so the wait just reads it again.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        saved = json::parse(testsupport::ReadWholeFile(profile / "autosave.qjl"), nullptr, false);
        return saved.is_object() && saved["playlist"].is_array() && saved["playlist"].size() == 2;
    }, 60s));
    // The row carries its version's id. The edited copy is dumped from this same document and
    // keeps that id, which is how the publish can address version 6012.
    EXPECT_EQ(saved["playlist"][0]["x_tracking"]["version_id"], "6012");
    saved["playlist"][0]["notes"] = "Hold the camera shake longer";
    saved["playlist"][0]["status"] = 1;
    testsupport::WriteWholeFile(dir.Path() / "review.qjl", saved.dump());
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir.Path() / "review.qjl").string()}});

    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}, {"dry_run", true}});
    const json dry = NextFlowEvent(player, events, "tracker-publish-done");
    // Two rows are loaded but only the first has a note and a status, so one entry is expected. It
    // holds two requests, the note first and the version's status second.
    ASSERT_EQ(dry["requests"].size(), 1u) << dry.dump();
    const json& texts = dry["requests"][0]["requests"];
    ASSERT_EQ(texts.size(), 2u) << dry.dump();
    // rfind with position 0 tests only the start of the text. The newline closes the path, so a
    // longer one such as versions/60121 would not match.
    EXPECT_EQ(texts[0].get<std::string>().rfind("POST /api/v1.1/entity/notes\n", 0), 0u);
    EXPECT_EQ(texts[1].get<std::string>().rfind("PUT /api/v1.1/entity/versions/6012\n", 0), 0u);
    // The site itself is asked, since the dry run's own report could not prove that nothing was
    // sent.
    EXPECT_TRUE(site.Control("GET", "/_fake/notes").empty());

    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}});
    const json done = NextFlowEvent(player, events, "tracker-publish-done");
    EXPECT_EQ(done["published"], 1) << done.dump();
    EXPECT_EQ(done["statuses"], 1);
    ASSERT_EQ(site.Control("GET", "/_fake/notes").size(), 1u);
    EXPECT_NE(site.Control("GET", "/_fake/notes")[0]["content"].get<std::string>().find("Hold the camera shake longer"), std::string::npos);
    EXPECT_EQ(site.Control("GET", "/_fake/versions")["6012"], "apr");

    // Counted after the real publish, so the equality below means the second one sent no request
    // at all, not even a read. It also relies on these control calls staying out of the list.
    const std::size_t requests_before = site.Control("GET", "/_fake/requests").size();
    AskOk(player, {{"cmd", "tracker-publish"}, {"status", true}});
    const json second = NextFlowEvent(player, events, "tracker-publish-done");
    EXPECT_EQ(second["published"], 0) << second.dump();
    // The row is still there with its note and status, and is reported as skipped instead of being
    // dropped from the count.
    EXPECT_EQ(second["skipped"], 1);
    EXPECT_EQ(site.Control("GET", "/_fake/requests").size(), requests_before) << site.Control("GET", "/_fake/requests").dump();

    // The player has to exit before the search, so that what it writes while closing is covered
    // too.
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    EXPECT_EQ(player.Log().find(kScriptKey), std::string::npos);
    // Walks the whole profile, autosave and trackers.json included: the key may live in the
    // keyring but in no regular file here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path() / "profile"))
        if (entry.is_regular_file())
            EXPECT_EQ(testsupport::ReadWholeFile(entry.path()).find(kScriptKey), std::string::npos) << entry.path();
}

}  // namespace flow_end_to_end_test
