// Shortcuts on the real player under the test display: keys pressed in its
// window (xdotool, US layout) fire the commands of the profile's keymap.json
// on their exact chord; an older file is migrated and rewritten on start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/machine_load.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

using testsupport::TypeKeys;

// Presses one chord and lets the player take it before the next: chords sent
// back to back reach it in one poll, as no hand types them.
bool Press(PlayerProcess& player, const std::string& chord) {
    const bool sent = TypeKeys(chord);
    AskOk(player, {{"cmd", "status"}});
    return sent;
}

// The play and pause events up to and including the first one `wanted` names.
std::vector<std::string> PlayEventsUntil(PlayerProcess& player, const std::string& wanted) {
    std::vector<std::string> seen;
    const auto deadline = testsupport::DeadlineAfter(30s);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& line : player.TakeEvents(100ms)) {
            const std::string name = line.value.value("event", "");
            if (name != "play" && name != "pause") continue;
            seen.push_back(name);
            if (name == wanted) return seen;
        }
    }
    return seen;
}

bool FullScreenIs(PlayerProcess& player, bool on) {
    return testsupport::WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["viewport"]["fullscreen"] == on;
        },
        30s);
}

class KeymapEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override { SetUpWithClip("clip.mp4"); }
};

TEST_F(KeymapEndToEnd, AMigratedKeymapFiresOnExactChords) {
    // A version-4 file: Play/Pause on Ctrl+Y (Redo's default) and full screen on Escape alone.
    std::ofstream(Profile() / "keymap.json")
        << R"({"version": 4, "0": {"key": 570, "ctrl": true, "key2": 0}, "5": {"key": 526, "key2": 0}})";
    PlayerProcess player(dir_.Path(), {(dir_ / "clip.mp4").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    json written;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            std::ifstream in(Profile() / "keymap.json");
            written = json::parse(in, nullptr, false);
            return written.is_object() && written.value("version", 0) == 5;
        },
        30s));
    EXPECT_EQ(written["0"]["key"], 570);
    EXPECT_EQ(written["5"]["key"], 582);
    EXPECT_EQ(written["5"]["key2"], 526);
    EXPECT_EQ(written["47"]["key"], 0) << "Redo gave its chord up";
    EXPECT_FALSE(std::filesystem::exists(Profile() / "keymap.json.tmp"));
    // The log is written out after the file, at the loop's next turn.
    const auto logged = [&](const char* line) {
        return testsupport::WaitFor([&] { return player.Log().find(line) != std::string::npos; }, 30s);
    };
    EXPECT_TRUE(logged("[Keymap] Redo: its default chord is one of your own bindings, left unbound")) << player.Log();
    EXPECT_TRUE(logged("[Keymap] Toggle Fullscreen: F11 toggles it, Escape still leaves it"));

    // The launch plays the clip once its first frames are in; pause it after that.
    const auto state_is = [&](const char* state) {
        return testsupport::WaitFor(
            [&] {
                return AskOk(player, {{"cmd", "status"}})["playback"]["state"] == state;
            },
            30s);
    };
    ASSERT_TRUE(state_is("playing"));
    AskOk(player, {{"cmd", "pause"}});
    ASSERT_TRUE(state_is("paused"));
    ASSERT_EQ(PlayEventsUntil(player, "pause").back(), "pause");
    // Space is no chord now and Ctrl+Shift+Y is not Ctrl+Y: only the last press plays.
    ASSERT_TRUE(Press(player, "space"));
    ASSERT_TRUE(Press(player, "ctrl+shift+y"));
    ASSERT_TRUE(Press(player, "ctrl+y"));
    EXPECT_EQ(PlayEventsUntil(player, "play"), std::vector<std::string>{"play"});
    ASSERT_TRUE(Press(player, "ctrl+y"));
    EXPECT_EQ(PlayEventsUntil(player, "pause"), std::vector<std::string>{"pause"});

    // Escape out of full screen does nothing; F11 goes in, Escape comes out.
    ASSERT_TRUE(Press(player, "Escape"));
    ASSERT_TRUE(Press(player, "F11"));
    EXPECT_TRUE(FullScreenIs(player, true));
    ASSERT_TRUE(Press(player, "Escape"));
    EXPECT_TRUE(FullScreenIs(player, false));

    // Ctrl+S asks where to save the playlist, once.
    const std::string dialog = "[Dialog] \"Save Playlist\" opened";
    ASSERT_TRUE(Press(player, "ctrl+s"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return player.Log().find(dialog) != std::string::npos; }, 30s));
    AskOk(player, {{"cmd", "status"}});
    const std::string after = player.Log();
    EXPECT_EQ(after.find(dialog), after.rfind(dialog));
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
