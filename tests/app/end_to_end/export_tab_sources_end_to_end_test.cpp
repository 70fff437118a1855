// The timeline's Export tab over a 24-clip playlist at 1280x720 and
// 1920x1080: the Sources list shows whole rows only, and the names read on
// screen plus the "+ N more" under the list make the playlist's 24 (a row cut
// at the list's bottom was read as shown and counted as hidden).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"

namespace export_tab_sources_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kRows = 24;

// The N of "+ N more · …", 0 when the line has none.
int MoreOf(const std::string& line) { return line.rfind("+ ", 0) == 0 ? std::stoi(line.substr(2)) : 0; }

// Each clip name, such as sh101_comp_v001.mp4, holds "_comp_" once, so this counts the legible
// names even where the digits are misread.
size_t NamesRead(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("_comp_"); at != std::string::npos; at = text.find("_comp_", at + 1)) ++count;
    return count;
}

// Compares three accounts of one list: the row rectangles the player reports, the count in its
// line, and the names read from the screen. Rectangles are left, top, right, bottom.
TEST(ExportTabSourcesEndToEnd, TheSourcesListShowsWholeRowsAndTheCountAddsUpAtBothSizes) {
    testsupport::AtEachScreenSize(
        "export_sources.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            json rows = json::array();
            for (int i = 1; i <= kRows; ++i) {
                // Counting from 100 gives sh101 to sh124, names of equal length, each a file of
                // its own.
                const std::filesystem::path named = look.work / ("sh" + std::to_string(100 + i) + "_comp_v001.mp4");
                std::filesystem::copy_file(look.clip, named, std::filesystem::copy_options::overwrite_existing);
                rows.push_back({{"path", named.string()}});
            }
            testsupport::WriteWholeFile(look.work / "sources.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(look.player, {{"cmd", "load-playlist"}, {"path", (look.work / "sources.qjl").string()}});
            testsupport::AskOk(look.player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
            json tab;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    tab = testsupport::AskOk(look.player, {{"cmd", "status"}})["export_tab"];
                    // Once the tab is open, all rows and the list's rectangle must be reported and
                    // two more frames drawn before the wait ends.
                    if (tab.value("open", false))
                        return tab["sources"]["rows"].size() == kRows && tab["sources"]["list"].is_array() &&
                               testsupport::WaitForDrawnFrames(look.player, 2);
                    // While the tab is closed, every poll clicks its middle again, so one lost
                    // click does not fail the test.
                    const json at = tab["tab"];
                    if (at.is_array())
                        testsupport::HoverAndClickInWindow(
                            look.player, static_cast<int>((at[0].get<double>() + at[2].get<double>()) / 2),
                            static_cast<int>((at[1].get<double>() + at[3].get<double>()) / 2));
                    return false;
                },
                60s))
                << tab.dump();
            // Asked again because the earlier answer predates the two drawn frames; the rectangles
            // should match the grab taken next.
            tab = testsupport::AskOk(look.player, {{"cmd", "status"}})["export_tab"];
            testsupport::KeepScreenGrab(look.work, "export_sources_" + look.size);
            const json list = tab["sources"]["list"];
            const double bottom = list[3].get<double>();
            int seen = 0;
            for (const json& row : tab["sources"]["rows"]) {
                // A row starting at or below the list's bottom is wholly hidden and belongs to the
                // "more" count. With a bottom of 400, a row from 400 to 424 is skipped, while one
                // from 380 to 404 fails the check below as cut.
                if (row["rect"][1].get<double>() >= bottom) continue;
                EXPECT_LE(row["rect"][3].get<double>(), bottom) << row.dump() << " is cut by the list " << list;
                ++seen;
            }
            const std::string line = tab["sources"]["line"];
            // For example, 9 whole rows need "+ 15 more"; with no such line all 24 must be in
            // view.
            EXPECT_EQ(seen + MoreOf(line), kRows) << line;
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            // The list's rectangle is relative to the window and the reading works on the screen,
            // so the window's origin is added; the last two values are width and height.
            const std::string read =
                testsupport::ReadScreenText(look.work, {window->x + static_cast<int>(list[0].get<double>()),
                                                        window->y + static_cast<int>(list[1].get<double>()),
                                                        static_cast<int>(list[2].get<double>() - list[0].get<double>()),
                                                        static_cast<int>(bottom - list[1].get<double>())});
            // The same sum taken from the pixels: it fails when a name can be read on screen but
            // is also counted as hidden, or when a row reported as shown cannot be read.
            EXPECT_EQ(static_cast<int>(NamesRead(read)) + MoreOf(line), kRows) << read << " / " << line;
        });
}

}  // namespace export_tab_sources_end_to_end
