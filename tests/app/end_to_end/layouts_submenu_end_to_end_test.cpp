// Window › Layouts opens beside the Window menu, never over it, with no
// layout saved yet (the longest line it shows is the folder it looked in),
// in every theme at 1280x720 and 1920x1080.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace layouts_submenu_end_to_end {

using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// Looks the label up afresh in each status it is handed, so one helper serves both the menu bar's
// title and the entries of an opened menu.
json EntryRect(PlayerProcess& player, const std::string& label) {
    return testsupport::SettledRect(player, [&](json& status) { return testsupport::MenuBarItemRect(status, label); });
}

TEST(LayoutsSubmenuEndToEnd, TheLayoutsMenuOpensBesideTheWindowMenu) {
    testsupport::AtEachScreenSize(
        "layouts_submenu.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            // One player serves all three themes, so each pass must leave the menus closed for the
            // next. A failed ASSERT returns from the lambda and skips the themes still to come.
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                const auto title = testsupport::CentreOnDisplay(player, EntryRect(player, "Window"));
                ASSERT_TRUE(title.has_value());
                testsupport::HoverAndClick(player, title->first, title->second);
                const json parent = EntryRect(player, "Layouts");
                const auto layouts = testsupport::CentreOnDisplay(player, parent);
                ASSERT_TRUE(layouts.has_value());
                // The pointer only moves here: hovering the entry, without a click, has to open
                // the submenu.
                testsupport::RunProgram(
                    {"xdotool", "mousemove", std::to_string(layouts->first), std::to_string(layouts->second)});
                const json save = EntryRect(player, "Save Current Layout...");
                // Both must be arrays before their edges are read by index below.
                ASSERT_TRUE(save.is_array() && parent.is_array()) << save << parent;
                // Taken before the comparison, so a failing layout leaves its picture too.
                testsupport::KeepScreenGrab(look.work, std::string("layouts_menu_") + theme + "_" + look.size);
                // Either side will do. With a parent spanning x 100 to 300, an entry starting at
                // 300 passes, while one spanning 299 to 450 fails.
                EXPECT_TRUE(save[0].get<double>() >= parent[2].get<double>() ||
                            save[2].get<double>() <= parent[0].get<double>())
                    << "Layouts " << save << " lies over its parent's entry " << parent;
                // One Escape for each open level, the submenu and then the Window menu.
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                testsupport::WaitForDrawnFrames(player, 3);
            }
        });
}

}  // namespace layouts_submenu_end_to_end
