// The Complete playlist at 1280x720 and 1920x1080 with a day of 24 decided
// shots: the four decision filter chips stand on one line, each showing its
// word, and the header above the rows leaves the list most of the panel, so
// that several whole rows are in sight.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Checks the shape only, not that the four entries are numbers; it comes before Edge, which
// indexes without looking.
bool IsBox(const json& rect) { return rect.is_array() && rect.size() == 4; }

// Index 0 is the left edge, 1 the top, 2 the right and 3 the bottom, in the window's terms.
double Edge(const json& rect, int i) { return rect[i].get<double>(); }

// Turns two corners into an origin and a size on the display, cutting fractions off. With the
// window at (320, 180), [10, 40, 60, 58] becomes x 330, y 220, 50 wide and 18 high.
testsupport::Box OnScreen(const testsupport::Box& window, const json& rect) {
    return {window.x + static_cast<int>(Edge(rect, 0)), window.y + static_cast<int>(Edge(rect, 1)),
            static_cast<int>(Edge(rect, 2) - Edge(rect, 0)), static_cast<int>(Edge(rect, 3) - Edge(rect, 1))};
}

TEST(PlaylistHeaderRoomEndToEnd, TheChipsStandOnOneLineAndTheRowsHaveTheRoomAtBothSizes) {
    testsupport::AtEachScreenSize(
        "header_room.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            // A folder for each size keeps the second pass from meeting the names the first one
            // made.
            const std::filesystem::path folder = look.work / look.size;
            std::filesystem::create_directories(folder);
            json rows = json::array();
            for (int i = 0; i < 24; ++i) {
                char name[64];
                // The numbers run from sh010 to sh240, so the 24 rows have 24 different paths.
                std::snprintf(name, sizeof name, "sq010_sh%03d_comp_v001.mp4", 10 * (i + 1));
                const std::filesystem::path path = folder / name;
                std::error_code linked;
                // A link spares 24 copies of the clip; where the file system refuses one, the
                // error code leads to a plain copy instead of an exception.
                std::filesystem::create_hard_link(look.clip, path, linked);
                if (linked) std::filesystem::copy_file(look.clip, path);
                // i % 3 gives each of the three status values to 8 rows.
                rows.push_back({{"path", path.string()}, {"is_video", true}, {"status", i % 3}});
            }
            testsupport::WriteWholeFile(folder / "day.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(look.player, {{"cmd", "load-playlist"}, {"path", (folder / "day.qjl").string()}});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                json view, listed;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        // Two frames are let through before the status is read, so that it tells
                        // of the list under the theme just set.
                        testsupport::WaitForDrawnFrames(look.player, 2);
                        const json status = testsupport::AskOk(look.player, {{"cmd", "status"}});
                        view = status.value("/playlist_ui/views/0"_json_pointer, json());
                        listed = status.value("/review_notes_ui/playlist_rows"_json_pointer, json::array());
                        return view.is_object() && IsBox(view["chips"].value("approved", json())) &&
                               listed.size() == 24;
                    },
                    60s))
                    << view.dump();
                // Kept before the checks, so a failing run still leaves its picture to look at.
                testsupport::KeepScreenGrab(look.work, std::string("playlist_header_") + theme + "_" + look.size);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                const json chips = view["chips"];
                for (const char* chip : {"all", "pending", "not_approved", "approved"}) {
                    ASSERT_TRUE(IsBox(chips[chip])) << chips.dump();
                    // A chip pushed to a second line would have a greater top than "all".
                    EXPECT_EQ(Edge(chips[chip], 1), Edge(chips["all"], 1)) << chip << " wrapped: " << chips.dump();
                    // Its word is drawn inside it: a contrast of text, not a blank capsule.
                    EXPECT_GE(testsupport::WordsContrast(screen, OnScreen(*window, chips[chip])), 3.0)
                        << chip << " " << chips[chip];
                }
                int whole = 0;
                // A row that does not say whether it is in view counts as out of sight.
                for (const json& row : listed) whole += row.value("in_view", false) ? 1 : 0;
                // Rows 94 pixels tall: at 1280x720 the header once left room for two.
                EXPECT_GE(whole, look.height >= 1080 ? 7 : 3) << "rows in sight at " << look.size;
            }
        });
}

}  // namespace
