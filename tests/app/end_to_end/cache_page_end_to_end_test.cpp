// The Preferences window's Cache & Performance page on the real player with
// a clip on screen: the proxy selector shows the clip's tier, a click on
// "1/4" gives the clip that tier, and the query "cache" finds the page's
// cache rows. The window's model carries the display texture's bytes, the
// shortcut labels, the identity in use and the disk cache's folder, the home
// folder written "~" as the menus write it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/short_clip_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

json CpPreferences(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["windows"]["preferences"]; }

class CachePageEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override { SetUpWithClip("clip.mp4"); }
};

TEST_F(CachePageEndToEnd, TheProxySelectorSetsTheTierOfTheClipOnScreen) {
    const std::string home = dir_.Path().string();
    PlayerProcess player(dir_.Path(), {Media("clip.mp4"), "--ipc-port", std::to_string(port_)},
                         {"DOVRANE_NO_UPDATE_CHECK=1", "HOME=" + home, "XDG_CACHE_HOME=" + home + "/cache"});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    ASSERT_TRUE(WaitFor([&] { return AskOk(player, {{"cmd", "status"}})["playback"]["state"] == "playing"; }, 30s));
    AskOk(player, {{"cmd", "pause"}});
    // The skipped-frame tally reads with the redraw figures.
    const json redraw = AskOk(player, {{"cmd", "status"}})["redraw"];
    ASSERT_TRUE(redraw["skipped_frames"].is_number_integer()) << redraw.dump();
    EXPECT_GE(redraw["skipped_frames"].get<int64_t>(), 0);
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Edit", "Preferences..."}));
    json prefs;
    ASSERT_TRUE(WaitFor([&] { return (prefs = CpPreferences(player))["rows"].contains("Cache & Performance"); }, 20s));
    // What the window draws from: the clip's 160 x 90 texture, the keys, the
    // identity the player uses and why update checks are off.
    const json model = prefs["model"];
    EXPECT_TRUE(model["built"].get<bool>()) << model.dump();
    const uint64_t texture = model["display_texture_bytes"].get<uint64_t>();
    EXPECT_TRUE(texture == 160u * 90u * 3u || texture == 160u * 90u * 4u)
        << texture << " " << model.dump().substr(0, 600);
    EXPECT_FALSE(model["fullscreen_shortcut"].get<std::string>().empty());
    EXPECT_FALSE(model["identity_name"].get<std::string>().empty());  // the system's user name
    EXPECT_FALSE(model["signed_in"].get<bool>());
    EXPECT_EQ(model["tracker_label"], "");
    EXPECT_EQ(model["disk_cache_folder"].get<std::string>().rfind("~/cache/", 0), 0u) << model["disk_cache_folder"];
    EXPECT_NE(model["update_check_note"].get<std::string>().find("turned off"), std::string::npos);
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, prefs["rows"]["Cache & Performance"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            prefs = CpPreferences(player);
            return prefs["section"] == "cache" && prefs["proxy_tiers"].size() == 5 &&
                   prefs["proxy_tiers"][2]["valid"] == true && prefs["proxy_tier"] == 4;
        },
        20s))
        << prefs.dump();
    // The selector is below the fold: the query "proxy" brings it into view.
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, prefs["search"]));
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "proxy"});
    json last;
    ASSERT_TRUE(WaitFor(
        [&] {
            last = prefs["proxy_tiers"][2];
            prefs = CpPreferences(player);
            return prefs["query"] == "proxy" && prefs["matched"].size() == 1 && prefs["proxy_tiers"][2] == last &&
                   prefs["proxy_tiers"][2]["y1"].get<double>() < prefs["window"]["y1"].get<double>() - 62;
        },
        20s))
        << prefs.dump();
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, prefs["proxy_tiers"][2]));
    EXPECT_TRUE(WaitFor([&] { return CpPreferences(player)["proxy_tier"] == 2; }, 20s));
    EXPECT_NE(player.Log().find("[Cache] playback proxy tier set to 2"), std::string::npos);

    // The query "cache" finds the cache rows on the page it leaves open.
    // The field takes keys only once it holds the keyboard again after the
    // click on the selector: the clearing repeats until the query is empty.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::HoverAndClickRect(player, prefs["search"]);
            for (const char* key : {"ctrl+a", "BackSpace"}) {
                testsupport::RunProgram({"xdotool", "key", key});
                testsupport::WaitForDrawnFrames(player, 3);
            }
            prefs = CpPreferences(player);
            return prefs["query"] == "";
        },
        20s))
        << prefs["query"];
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "cache"});
    std::vector<std::string> labels;
    ASSERT_TRUE(WaitFor(
        [&] {
            prefs = CpPreferences(player);
            labels.clear();
            for (const json& item : prefs["matched"]) labels.push_back(item["label"]);
            return prefs["query"] == "cache" && !labels.empty();
        },
        20s))
        << prefs["query"];
    EXPECT_EQ(prefs["section"], "cache");
    for (const char* wanted : {"VRAM Ring (Instant Scrub Cache)", "Enable L2 Disk Cache", "Clear Disk Cache Now"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), wanted), labels.end()) << wanted;

    // The preload row is a switch at its right end: a click there turns
    // preloading off and the change reaches session_config.json.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::HoverAndClickRect(player, prefs["search"]);
            for (const char* key : {"ctrl+a", "BackSpace"}) {
                testsupport::RunProgram({"xdotool", "key", key});
                testsupport::WaitForDrawnFrames(player, 3);
            }
            prefs = CpPreferences(player);
            return prefs["query"] == "";
        },
        20s))
        << prefs["query"];
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "preload"});
    // The page scrolls to the match: the row is clicked once it stands still.
    json row, last_row;
    ASSERT_TRUE(WaitFor(
        [&] {
            last_row = row;
            prefs = CpPreferences(player);
            for (const json& item : prefs.value("matched", json::array()))
                if (item["label"] == "Preload Media to RAM (Ultra-smooth Reverse & Scrub)") row = item["rect"];
            return prefs["query"] == "preload" && !row.is_null() && row == last_row &&
                   row["y1"].get<double>() < prefs["window"]["y1"].get<double>() - 62;
        },
        20s))
        << prefs.dump();
    const int switch_x = static_cast<int>(row["x1"].get<double>()) - 12;
    const int switch_y = static_cast<int>((row["y0"].get<double>() + row["y1"].get<double>()) / 2);
    testsupport::HoverAndClickInWindow(player, switch_x, switch_y);
    EXPECT_TRUE(WaitFor(
        [&] {
            std::ifstream in(Profile() / "session_config.json");
            const json config = json::parse(in, nullptr, false);
            return config.is_object() && config.value("preload_all_to_ram", true) == false;
        },
        20s))
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
