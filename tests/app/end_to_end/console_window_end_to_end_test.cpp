// The console as a user meets it: its shortcut opens it with the keyboard in
// its command line, a typed command runs, the level pills filter, the same
// shortcut typed in the field closes it, and a panel copy of it has its own
// filters. "status" reports what the screen shows under "console_ui".
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::HoldsWithinFrames;
using testsupport::kFramesToShowAnInput;
using testsupport::WaitFor;

json ConsoleUi(testsupport::PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["console_ui"]; }

bool ClickCentreOf(testsupport::PlayerProcess& player, const json& rect) {
    return testsupport::HoverAndClickCorners(player, rect);
}

TEST(ConsoleWindowEndToEnd, OpenedByItsShortcutItRunsTypedCommandsFiltersAndClosesFromItsField) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    EXPECT_TRUE(ConsoleUi(player)["windows"].empty()) << "hidden at start";

    // The window takes keys once it is mapped and focused: the shortcut again until it is seen.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::TypeKeys("ctrl+shift+c");
            return HoldsWithinFrames(player, kFramesToShowAnInput,
                                     [&] { return ConsoleUi(player)["windows"].contains("Console"); });
        },
        60s))
        << player.Log();
    testsupport::WaitForDrawnFrames(player, 3);
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "--", "set-ui-scale {\"percent\": 125}"});
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["window"].value("ui_scale_percent", 0) == 125;
        },
        20s))
        << "the typed command ran\n"
        << player.Log();
    json console;
    ASSERT_TRUE(WaitFor(
        [&] {
            console = ConsoleUi(player)["windows"]["Console"];
            return console["counts"].value("Commands", 0) >= 2;
        },
        20s))
        << "its echo and its answer: " << console.dump();
    // The window counts what the store holds; a line the player logs on its
    // own between two reads is counted at the next frame, so wait for one
    // answer in which both agree.
    json ui;
    EXPECT_TRUE(WaitFor(
        [&] {
            ui = ConsoleUi(player);
            return ui["counts"] == ui["windows"]["Console"]["counts"];
        },
        10s))
        << ui.dump();
    EXPECT_GT(ConsoleUi(player).value("lines", 0), 0);

    // The keyboard stays in the command line, where the shortcut closes the console.
    const auto console_on_screen = [&] {
        const json windows = AskOk(player, {{"cmd", "windows"}});
        for (const json& view : windows["views"])
            if (view.value("view", "") == "console") return view.value("on_screen", false);
        return false;
    };
    EXPECT_TRUE(console_on_screen());
    // The shortcut again until the console is gone: the first chord may come
    // while the fonts are still rebuilt for the new scale.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::PressChord(player, "ctrl+shift+c");
            return HoldsWithinFrames(player, kFramesToShowAnInput, [&] { return !console_on_screen(); });
        },
        60s))
        << player.Log();
    // The field lets go of the keyboard in the frames after the close.
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::TypeKeys("ctrl+shift+c");
            return HoldsWithinFrames(player, kFramesToShowAnInput, console_on_screen);
        },
        60s))
        << "and opens it again";

    // The "Commands" pill hides the echo and the answer in this window.
    testsupport::WaitForDrawnFrames(player, 3);
    console = ConsoleUi(player)["windows"]["Console"];
    const uint64_t shown = console.value("shown", 0);
    ASSERT_TRUE(ClickCentreOf(player, console["pills"]["Commands"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            console = ConsoleUi(player)["windows"]["Console"];
            return !console["filters"].value("Commands", true);
        },
        20s))
        << console.dump();
    EXPECT_LT(console.value("shown", 0), shown);

    // A copy of the console keeps its own filters.
    AskOk(player, {{"cmd", "new-window"}, {"view", "console"}});
    json copy;
    ASSERT_TRUE(WaitFor(
        [&] {
            copy = ConsoleUi(player)["windows"]["Console (Copy 1)"];
            return copy.is_object();
        },
        20s))
        << ConsoleUi(player).dump();
    EXPECT_TRUE(copy["filters"].value("Commands", false));
    // Both from one answer: a line logged between two answers would count in one only.
    const json windows = ConsoleUi(player)["windows"];
    EXPECT_EQ(windows["Console (Copy 1)"]["counts"], windows["Console"]["counts"]) << "the lines are shared";
}

// A console opened in the complete player is not drawn at the Essential level,
// which lets in only what was opened there, and is back at Complete.
TEST(ConsoleWindowEndToEnd, OpenedInTheCompletePlayerItWaitsOutTheEssentialLevel) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const auto level_window = [&](const char* key) {
        return AskOk(player, {{"cmd", "status"}})["ui_level_ui"]["windows"][key];
    };
    EXPECT_EQ(level_window("console"), json({{"flag", false}, {"shown", false}}));
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::TypeKeys("ctrl+shift+c");
            return HoldsWithinFrames(player, kFramesToShowAnInput,
                                     [&] { return ConsoleUi(player)["windows"].contains("Console"); });
        },
        60s))
        << player.Log();
    EXPECT_EQ(level_window("console"), json({{"flag", true}, {"shown", true}}));

    AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_EQ(level_window("console"), json({{"flag", true}, {"shown", false}}));
    EXPECT_EQ(level_window("chat"), json({{"flag", false}, {"shown", false}}));

    AskOk(player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    EXPECT_EQ(level_window("console"), json({{"flag", true}, {"shown", true}}));
}

}  // namespace
