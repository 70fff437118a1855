// Watermark presets on the Preferences window's Watermark page of the real
// player: found by the search, a named preset saved from the settings in
// force lands in session_config.json; a preset of that name again is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Runs the player with a prepared profile and drives it with xdotool, reading the Preferences
// window back through the "status" command. WpPreferences takes a fresh snapshot, and MatchedRect
// finds in it the rectangle to click for a label. The outcome is judged from the settings file on
// disk, not from what the window reports.
json WpPreferences(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["windows"]["preferences"]; }

// The first item with the label wins. Without one the result is a null json, so callers test
// is_object() to know that the item is listed. The snapshot must already hold "matched", since
// operator[] on a const json cannot add a missing key.
json MatchedRect(const json& prefs, const std::string& label) {
    for (const json& item : prefs["matched"])
        if (item["label"] == label) return item["rect"];
    return nullptr;
}

TEST(WatermarkPresetsEndToEnd, ASavedPresetIsKeptInTheSettingsFileUnderItsName) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    // The presets block is greyed while the overlay is off.
    std::filesystem::create_directories(dir.Path() / "profile" / "DovraneReview");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // player starts.
    std::ofstream(dir.Path() / "profile" / "DovraneReview" / "session_config.json") << R"({"show_watermark": true})";
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Edit", "Preferences..."}));
    json prefs;
    ASSERT_TRUE(WaitFor([&] { return (prefs = WpPreferences(player))["search"].value("valid", false); }, 20s));
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, prefs["search"]));
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "preset"});
    json last;
    // The button counts as settled when two successive snapshots give it the same rectangle:
    // `last` is taken from the old one before `prefs` is replaced. If the old one lacks the
    // button, `last` is null and at least one more poll follows.
    ASSERT_TRUE(WaitFor(
        [&] {
            last = MatchedRect(prefs, "Save as New Preset");
            prefs = WpPreferences(player);
            return prefs["section"] == "watermark" && MatchedRect(prefs, "Save as New Preset").is_object() &&
                   MatchedRect(prefs, "Save as New Preset") == last;
        },
        20s))
        << prefs.dump();
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, MatchedRect(prefs, "Preset Name")));
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Client A"});
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, MatchedRect(WpPreferences(player), "Save as New Preset")));
    const auto settings_file = dir.Path() / "profile" / "DovraneReview" / "session_config.json";
    json presets;
    EXPECT_TRUE(WaitFor(
        [&] {
            std::ifstream in(settings_file);
            // With exceptions off, a missing or half-written file parses to a discarded value,
            // which is no object; the list then counts as empty and the poll goes on.
            const json settings = json::parse(in, nullptr, false);
            presets = settings.is_object() ? settings.value("watermark_presets", json::array()) : json::array();
            return presets.size() == 1 && presets[0].value("name", "") == "Client A";
        },
        20s))
        << presets.dump();
    // The same name again is refused and the list keeps one preset.
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, MatchedRect(WpPreferences(player), "Save as New Preset")));
    testsupport::WaitForDrawnFrames(player, 3);
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    // Read again only after the exit, so writes made during shutdown count too. A second accepted
    // preset would give 2, a lost list 0.
    std::ifstream in(settings_file);
    EXPECT_EQ(json::parse(in, nullptr, false)["watermark_presets"].size(), 1u);
}

}  // namespace
