// A window that opens over the player in the frame the pointer first shows a
// tooltip: the Sessions menu is open with the pointer resting on its button,
// and a notes export finishing opens its "Exported" window. The menu gives
// way to the window, the button under the pointer is hovered again in that
// same frame, and the player keeps running with the window shown.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"

namespace modal_under_resting_pointer {

using namespace std::chrono_literals;
using nlohmann::json;

json BarNode(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}})["session_bar_node"];
}

bool SessionsMenuOpen(testsupport::PlayerProcess& player) { return BarNode(player)["menu"]["create"].is_array(); }

TEST(ModalUnderRestingPointerEndToEnd, AnExportFinishingUnderTheOpenSessionsMenuShowsItsWindow) {
    testsupport::AtEachScreenSize(
        "modal_under_pointer.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const json button = testsupport::SettledRect(
                player, [](json& status) { return status["session_bar_node"]["sessions_button"]; });
            // The real pointer clicks the button and stays on it.
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    if (SessionsMenuOpen(player)) return true;
                    testsupport::HoverAndClickCorners(player, button);
                    return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput,
                                                          [&] { return SessionsMenuOpen(player); });
                },
                60s))
                << BarNode(player).dump();
            const std::string path = (look.work / ("notes_" + look.size + ".csv")).string();
            testsupport::AskOk(player, {{"cmd", "export-notes-file"}, {"format", "csv"}, {"path", path}});
            json exported;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    exported = testsupport::AskOk(player, {{"cmd", "status"}})["review_notes_ui"]["exported"];
                    return exported.is_object() && exported.value("shown", false);
                },
                30s))
                << exported.dump() << player.Log();
            EXPECT_EQ(exported.value("path", ""), path);
            EXPECT_FALSE(SessionsMenuOpen(player));
        });
}

}  // namespace modal_under_resting_pointer
