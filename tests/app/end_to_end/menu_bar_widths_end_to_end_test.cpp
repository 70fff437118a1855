// The menu bar in a narrowed window gives way without losing a menu: the
// level switch goes first, then the theme button, then the titles close up;
// every menu's title stays readable left of the window buttons and nothing
// stands over one, on displays of 1280x720 and of 1920x1080.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kMenuTitles[] = {"File", "Edit", "View", "Playback", "Versions", "Color", "Window", "Help"};

// The left edge of a [x0, y0, x1, y1] rectangle; none when it is not drawn.
std::optional<double> LeftOf(const json& rect) {
    return rect.is_array() && rect.size() == 4 ? std::optional(rect[0].get<double>()) : std::nullopt;
}

TEST(MenuBarWidthsEndToEnd, EveryMenuStaysReadableAndUncoveredInANarrowWindow) {
    testsupport::AtEachScreenSize(
        "menu_bar_grey.mp4", "color=c=0x707070:s=320x180:r=24:d=1", {"tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path& work = look.work;
            const std::string& size = look.size;
            const int screen_width = look.width;
            for (const int width : {screen_width, 800, 640}) {
                SCOPED_TRACE(width);
                const json answer =
                    testsupport::AskOk(player, {{"cmd", "set-window-size"}, {"width", width}, {"height", 600}});
                ASSERT_EQ(answer["framebuffer"][0], width) << answer.dump();
                json status;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(player, 2);
                        status = testsupport::AskOk(player, {{"cmd", "status"}});
                        return status.value("/window/size/0"_json_pointer, 0) == width &&
                               status.value("/menu_bar/items/Help/rect"_json_pointer, json()).is_array();
                    },
                    20s));
                const json& items = status["menu_bar"]["items"];
                const double buttons =
                    items.is_object() ? status["menu_bar"]["window_buttons"]["minimise"][0].get<double>() : 0.0;
                double menus_end = 0.0;
                for (const char* title : kMenuTitles) {
                    const json rect = testsupport::MenuBarItemRect(status, title);
                    ASSERT_TRUE(rect.is_array()) << title;
                    EXPECT_LE(rect[2].get<double>(), buttons) << title << " runs under the window buttons";
                    menus_end = std::max(menus_end, rect[2].get<double>());
                }
                for (const auto& [piece, rect] :
                     {std::pair{"the theme button", status["theme_button_rect"]},
                      std::pair{"the level switch",
                                status.value("/ui_level_ui/switch/essential"_json_pointer, json())}})
                    if (const auto left = LeftOf(rect)) EXPECT_GE(*left, menus_end) << piece << " stands over a menu";
                // Read off the screen: each title shows whole. The window's
                // new size can show a frame after the one "status" counted,
                // so the read is made again until it holds or time is up.
                const int bar_height = static_cast<int>(testsupport::MenuBarItemRect(status, "File")[3].get<double>());
                std::string read;
                const auto every_title_read = [&] {
                    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
                    read =
                        testsupport::ReadScreenText(work, {corner.x, corner.y, static_cast<int>(buttons), bar_height});
                    return std::all_of(std::begin(kMenuTitles), std::end(kMenuTitles),
                                       [&](const char* title) { return read.find(title) != std::string::npos; });
                };
                testsupport::WaitFor(every_title_read, 10s);
                testsupport::KeepScreenGrab(work, "menu_bar_" + size + "_" + std::to_string(width));
                for (const char* title : kMenuTitles)
                    EXPECT_NE(read.find(title), std::string::npos) << title << " is not read in: " << read;
            }
        });
}

}  // namespace
