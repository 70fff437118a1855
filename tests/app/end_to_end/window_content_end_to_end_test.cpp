// Windows opened in the paused player over six rows whose cards and strips it
// already holds show their content: the viewer's contact-sheet layout every
// row's own picture, Scopes the picture's figures, the inspector its groups
// and the Export window its presets. Each waits on the screen first, asking
// the player nothing that would draw a frame for it; how soon they come is
// measured by bench_window_content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

constexpr int kRows = 6;

class WindowContentEndToEnd : public testsupport::SuitePlayerTest<WindowContentEndToEnd> {
protected:
    static void SetUpTestSuite() {
        testsupport::SuitePlayerTest<WindowContentEndToEnd>::SetUpTestSuite();
        if (player_ == nullptr) return;
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=320x180:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        json rows = json::array();
        for (int i = 0; i < kRows; ++i) {
            const std::string path = (Dir() / ("sh0" + std::to_string(i) + "0_v001.mp4")).string();
            if (!testsupport::CopySharedSample("window_content_clip.mp4", recipe, path)) return;
            rows.push_back({{"path", path}, {"is_video", true}});
        }
        testsupport::WriteWholeFile(Dir() / "rows.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
        AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (Dir() / "rows.qjl").string()}});
        AskOk(*player_, {{"cmd", "pause"}});
        // Every row's card made: the pictures the windows take theirs from.
        WaitFor(CardsMade, 60s);
    }

    // Every row loaded, and every row the playlist panel draws has its card
    // (the rows scrolled out of its view are listed empty).
    static bool CardsMade() {
        const json panel = Status()["playlist_ui"];
        const json views = panel.value("views", json::array());
        if (panel.value("total", 0) != kRows || views.empty() || views[0].value("rows", json::array()).empty())
            return false;
        for (const json& row : views[0]["rows"]) {
            const bool drawn = row["lines"].is_array() && !row["lines"].empty() && row["lines"][0] != "";
            if (drawn && !row.value("thumb_ready", false)) return false;
        }
        return true;
    }

    // Waits, reading the screen alone, until two grabs a little apart are the same.
    static bool ScreenStill() {
        testsupport::Rgb8Picture last;
        return WaitFor(
            [&] {
                testsupport::Rgb8Picture now;
                if (!testsupport::GrabScreen(Dir(), now)) return false;
                const bool same = now.pixels == last.pixels;
                last = std::move(now);
                return same;
            },
            30s);
    }
};

TEST_F(WindowContentEndToEnd, TheContactSheetLayoutShowsEveryRowsOwnPicture) {
    ASSERT_TRUE(CardsMade()) << Status()["playlist_ui"].dump();
    AskOk(*player_, {{"cmd", "view"}, {"layout", "contact-sheet"}});
    ASSERT_TRUE(ScreenStill());
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = AskOk(*player_, {{"cmd", "contact-sheet"}});
            const json& cells = sheet["cells"];
            if (!cells.is_array() || cells.size() != kRows) return false;
            for (const json& cell : cells)
                if (cell.value("state", "") != "exact") return false;
            return true;
        },
        30s))
        << sheet.dump();
    const json layout = Status()["contact_sheet_ui"];
    EXPECT_EQ(layout["layout"].value("host", ""), "Viewer") << layout.dump();
    EXPECT_EQ(layout["cards"].size(), static_cast<size_t>(kRows)) << layout.dump();
    AskOk(*player_, {{"cmd", "view"}, {"layout", "picture"}});
}

TEST_F(WindowContentEndToEnd, ScopesShowTheFiguresOfThePictureOnScreen) {
    AskOk(*player_, {{"cmd", "scopes"}, {"open", true}});
    ASSERT_TRUE(ScreenStill());
    json scopes;
    ASSERT_TRUE(WaitFor(
        [&] {
            scopes = AskOk(*player_, {{"cmd", "scopes"}});
            return scopes.value("visible", false) && scopes.value("captures", 0) > 0;
        },
        30s))
        << scopes.dump();
    // The first capture is plotted on the frame after it is taken.
    EXPECT_TRUE(WaitFor([&] { return !Status()["scopes"].value("placeholder", true); }, 10s))
        << "the plot, not its empty card";
    AskOk(*player_, {{"cmd", "scopes"}, {"open", false}});
}

TEST_F(WindowContentEndToEnd, TheInspectorsKeyShowsItsGroups) {
    ASSERT_FALSE(Status()["color_panel"].value("inspector_shown", true));
    testsupport::RunProgram({"xdotool", "key", "F1"});
    ASSERT_TRUE(ScreenStill());
    json panel;
    ASSERT_TRUE(WaitFor(
        [&] {
            panel = Status()["color_panel"];
            return panel.value("inspector_shown", false) && panel.value("drawn", false);
        },
        30s))
        << panel.dump();
    EXPECT_TRUE(panel["groups"]["tone"]["heading"].is_array()) << panel.dump();
    testsupport::RunProgram({"xdotool", "key", "F1"});
}

TEST_F(WindowContentEndToEnd, TheExportEntryShowsTheWindowWithItsPresets) {
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player_, "File", "Frames"));
    ASSERT_TRUE(ScreenStill());
    json window;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = Status()["export_ui"];
            return window.value("open", false) && window["groups"].is_array() && !window["groups"].empty();
        },
        30s))
        << window.dump();
    EXPECT_FALSE(window["groups"][0]["presets"].empty()) << window.dump();
    testsupport::RunProgram({"xdotool", "key", "Escape"});
}

}  // namespace
