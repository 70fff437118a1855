// The New review session dialog, opened from Sessions ▼, stands inside the
// screen with room above and below it, its footer's buttons in it, in every
// theme at 1280x720 and 1920x1080.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"

namespace session_dialog_fit_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Asks the player anew on each call, so the waits below poll its current state rather than one old
// answer.
json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

// Both are [x1, y1, x2, y2], and edges that touch still count as inside. The array checks come
// first, so a rectangle reported as null gives false before any corner is read.
bool Inside(const json& inner, const json& outer) {
    return inner.is_array() && outer.is_array() && inner[0] >= outer[0] && inner[1] >= outer[1] &&
           inner[2] <= outer[2] && inner[3] <= outer[3];
}

TEST(SessionDialogFitEndToEnd, TheNewSessionDialogLeavesRoomAboveAndBelowIt) {
    testsupport::AtEachScreenSize(
        "session_dialog_fit.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            // Together they put the window's top at 52 or lower; on a 720-pixel-high screen its
            // bottom may reach 696.
            constexpr double kMenuBar = 28.0, kRoom = 24.0;
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                // A press while the bar is still being laid out is lost: pressed again until the menu shows.
                json item;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        const json bar = Status(player)["session_bar_node"];
                        // Looked for before pressing, so a menu already showing is not pressed
                        // again; the assignment keeps its rectangle for the click after the wait.
                        if ((item = bar["menu"]["create"]).is_array()) return true;
                        testsupport::ScriptedClickRect(player, bar["sessions_button"]);
                        return false;
                    },
                    30s));
                ASSERT_TRUE(testsupport::ScriptedClickRect(player, item));
                json dialog;
                ASSERT_TRUE(WaitFor(
                    [&] {
                        // On the first pass this is null, so the wait needs at least two equal
                        // readings, two drawn frames apart.
                        const json before = dialog;
                        testsupport::WaitForDrawnFrames(player, 2);
                        dialog = Status(player)["session_ui"]["create"];
                        // A frame value that moves on with drawing would keep two otherwise equal
                        // readings from matching.
                        if (dialog.is_object()) dialog.erase("frame");
                        return dialog.is_object() && dialog == before;  // measured and settled
                    },
                    20s));
                // Taken before the checks, so a dialog that fails them still leaves its picture.
                testsupport::KeepScreenGrab(look.work, std::string("new_session_") + theme + "_" + look.size);
                const json window = dialog["window"];
                // A failed ASSERT returns from this lambda, so the corners below are read only
                // from an array, and the remaining themes at this size are not tried.
                ASSERT_TRUE(window.is_array()) << dialog.dump();
                EXPECT_GE(window[1].get<double>(), kMenuBar + kRoom) << window;
                EXPECT_LE(window[3].get<double>(), look.height - kRoom) << window;
                for (const char* button : {"close", "cancel", "start"})
                    EXPECT_TRUE(Inside(dialog["rects"][button], window)) << button << " " << dialog["rects"][button];
                ASSERT_TRUE(testsupport::ScriptedClickRect(player, dialog["rects"]["cancel"]));
                // The next theme must start with the dialog gone, or its wait could settle on this
                // one.
                ASSERT_TRUE(WaitFor([&] { return Status(player)["session_ui"]["create"].is_null(); }, 20s));
            }
        });
}

}  // namespace session_dialog_fit_end_to_end
