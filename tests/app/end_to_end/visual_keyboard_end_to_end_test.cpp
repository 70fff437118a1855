// The Keyboard Mapping window's drawn keyboard on the real player under the
// test display, for an ISO layout (German) and an ANSI one (US) chosen with
// DOVRANE_KEYBOARD_LAYOUT: the keys sit where the layout has them, a click
// on a Ctrl key ticks Ctrl, the F13-F24 row shows on demand and the choice
// is kept, and a click on Space offers the commands, whose "Unbind Key"
// frees the chord in keymap.json.
#include <gtest/gtest.h>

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

// Each call sends a new status request, so the result is a snapshot that does not follow later
// clicks. Polling loops and checks made after a click must call it again.
json VkWindow(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["windows"]["keyboard_mapping"]; }

// The profile lives under `dir`, which belongs to the fixture, while each test holds its player in
// a local variable. The player is therefore destroyed before the directory it runs in.
class VisualKeyboardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    }

    // The player with `layout`, its Keyboard Mapping window open on the Visual Keyboard tab.
    std::unique_ptr<PlayerProcess> OpenKeyboard(const std::string& layout, json& keyboard) {
        // The same port goes to the player's command line and to Connect, so it has to be picked
        // before the process starts.
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player =
            std::make_unique<PlayerProcess>(dir.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                            std::vector<std::string>{"DOVRANE_KEYBOARD_LAYOUT=" + layout});
        // Any step that fails returns null and destroys the player with it, so callers must check
        // the pointer before they use it or ask for its log.
        if (!player->Connect(port, 60s)) return nullptr;
        testsupport::WaitForDrawnFrames(*player, 3);
        if (!testsupport::ChooseMenuBarPath(*player, {"Edit", "Keyboard Mapping..."})) return nullptr;
        json window;
        if (!WaitFor(
                [&] {
                    // `window` is assigned inside the condition so that the click below uses the
                    // rectangle from the very read that found the tab. The check for "chords"
                    // comes first because the window may not be reporting it yet.
                    return (window = VkWindow(*player)).contains("chords") && window["chords"].contains("tab_visual");
                },
                20s))
            return nullptr;
        testsupport::HoverAndClickRect(*player, window["chords"]["tab_visual"]);
        if (!WaitFor(
                [&] {
                    // Fills the caller's `keyboard` on each pass. It is complete only when this
                    // returns a player; after a timeout it holds whatever the last read gave.
                    keyboard = VkWindow(*player)["visual_keyboard"];
                    return keyboard.contains("keys") && keyboard["keys"].contains("Enter");
                },
                20s))
            return nullptr;
        return player;
    }
    std::filesystem::path Profile() const { return dir.Path() / "profile" / "DovraneReview"; }
    testsupport::TempDir dir;
};

// The key must be present: indexing a const json object with a missing name is undefined. Two keys
// with equal tops start on the same row, whatever their heights.
double Top(const json& keyboard, const char* key) { return keyboard["keys"][key]["y0"].get<double>(); }

TEST_F(VisualKeyboardEndToEnd, AnIsoLayoutDrawsTheTallEnterAndTheExtraKeyAndACtrlKeyTicksCtrl) {
    json keyboard;
    auto player = OpenKeyboard("de", keyboard);
    ASSERT_NE(player, nullptr) << "the visual keyboard did not show";
    EXPECT_TRUE(keyboard["iso"].get<bool>());
    EXPECT_TRUE(keyboard["keys"].contains("Oem102"));
    EXPECT_DOUBLE_EQ(Top(keyboard, "Enter"), Top(keyboard, "Q")) << "the tall Enter starts on the Q row";
    EXPECT_DOUBLE_EQ(Top(keyboard, "Backslash"), Top(keyboard, "A")) << "the ISO backslash sits beside Enter";
    EXPECT_GE(keyboard["unit"].get<double>(), 22.0);
    EXPECT_LE(keyboard["unit"].get<double>(), 46.0);

    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, keyboard["keys"]["LeftCtrl"]));
    // Waiting for the tick before the next click keeps the two toggles apart. Both Ctrl keys drive
    // ticks[0]: the left one turns it true, then the right one turns it false again.
    EXPECT_TRUE(WaitFor([&] { return VkWindow(*player)["visual_keyboard"]["ticks"][0] == true; }, 20s));
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, VkWindow(*player)["visual_keyboard"]["keys"]["RightCtrl"]));
    EXPECT_TRUE(WaitFor([&] { return VkWindow(*player)["visual_keyboard"]["ticks"][0] == false; }, 20s));
    // A Super key neither ticks anything nor offers commands.
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, VkWindow(*player)["visual_keyboard"]["keys"]["LeftSuper"]));
    // One read serves both checks, and `after` also supplies the rectangle for the "top_row" click
    // below.
    const json after = VkWindow(*player)["visual_keyboard"];
    EXPECT_EQ(after["ticks"], json::array({false, false, false}));
    EXPECT_FALSE(after["assign_open"].get<bool>());
    // "Show F13-F24" draws the row and keeps the choice in session_config.json.
    EXPECT_FALSE(after["top_row"].get<bool>());
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, after["controls"]["top_row"]));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json now = VkWindow(*player)["visual_keyboard"];
            return now["top_row"] == true && now["keys"].contains("F13");
        },
        20s));
    EXPECT_TRUE(WaitFor(
        [&] {
            // The file is reopened on every pass. With exceptions turned off, a missing or
            // half-written file parses to a discarded value, is_object() is false and the wait
            // goes on.
            std::ifstream in(Profile() / "session_config.json");
            const json settings = json::parse(in, nullptr, false);
            return settings.is_object() && settings.value("keymap_f13_f24_row", "") == "shown";
        },
        20s));
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

TEST_F(VisualKeyboardEndToEnd, AnAnsiLayoutDrawsTheWideEnterAndUnbindingSpaceFreesItInTheKeymap) {
    json keyboard;
    auto player = OpenKeyboard("us", keyboard);
    ASSERT_NE(player, nullptr) << "the visual keyboard did not show";
    EXPECT_FALSE(keyboard["iso"].get<bool>());
    EXPECT_FALSE(keyboard["keys"].contains("Oem102"));
    // Reverses the ISO case: here Enter shares its top with A and Backslash shares its top with Q.
    EXPECT_DOUBLE_EQ(Top(keyboard, "Enter"), Top(keyboard, "A")) << "the wide Enter is on the A row";
    EXPECT_DOUBLE_EQ(Top(keyboard, "Backslash"), Top(keyboard, "Q"));

    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, keyboard["keys"]["Space"]));
    json controls;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json now = VkWindow(*player)["visual_keyboard"];
            // Copied out of the condition so that the click on "assign_unbind" uses the rectangle
            // from the read that saw the commands open.
            controls = now["controls"];
            return now["assign_open"] == true && controls.contains("assign_unbind");
        },
        20s));
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, controls["assign_unbind"]));
    json written;
    EXPECT_TRUE(WaitFor(
        [&] {
            std::ifstream in(Profile() / "keymap.json");
            written = json::parse(in, nullptr, false);
            // The default of -1 keeps an entry without "key" from passing as one whose key is
            // stored as 0.
            return written.is_object() && written.contains("0") && written["0"].value("key", -1) == 0;
        },
        20s))
        << written.dump();
    // Read once, without polling, since the wait above has already seen the change reach
    // keymap.json.
    EXPECT_EQ(VkWindow(*player).value("notice", ""), "Space does nothing now.");
    EXPECT_FALSE(VkWindow(*player)["visual_keyboard"]["assign_open"].get<bool>());
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

}  // namespace
