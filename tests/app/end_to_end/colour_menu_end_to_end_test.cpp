// The Color menu's adjustment submenus and the pickers of the Color & Image
// tab in the running player: a field dragged in Color > Brightness & Contrast
// changes the grade, and a picker armed from the tab's Levels stage takes the
// Levels from the pixel clicked on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/app/end_to_end/colour_panel_scroll.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

class ColourMenuEndToEnd : public testsupport::SuitePlayerTest<ColourMenuEndToEnd> {
protected:
    // The cases place the pointer and read the screen at the window's own pixels.
    static void SetUpTestSuite() {
        SuitePlayerTest::SetUpTestSuite();
        FillTheScreen();
    }

    static json Panel() { return Status()["color_panel"]; }

    static std::pair<int, int> Centre(const json& rect) {
        return {(rect[0].get<int>() + rect[2].get<int>()) / 2, (rect[1].get<int>() + rect[3].get<int>()) / 2};
    }

    static void Move(int x, int y) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(*player_, 2);
    }

    // Left half dark grey, right half light grey, shown on track A.
    static void OpenGreys() {
        const std::filesystem::path still = Dir() / "greys.png";
        ASSERT_TRUE(testsupport::WriteGreysStill(still));
        AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
        ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    }

    static double Brightness() { return Status()["color"]["grade"].value("brightness", 0.0); }
};

TEST_F(ColourMenuEndToEnd, DraggingBrightnessInTheColorMenuChangesTheGrade) {
    ASSERT_NO_FATAL_FAILURE(OpenGreys());
    ASSERT_EQ(Brightness(), 0.0);
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player_, "Color", "Brightness"));
    // The submenu opens right of the column: its field's label is the second
    // "Brightness" on screen, well right of the entry. The entry is found by
    // its other word, "Contrast": the pointer that clicked it rests over
    // "Brightness" and can hide a letter from the reading.
    std::optional<std::pair<int, int>> entry, label;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (entry = testsupport::FindWordOnScreen(Dir(), "Contrast", testsupport::WindowPart(640, 720)))
                .has_value();
        },
        20s));
    const testsupport::Box right_of_entry{entry->first + 200, std::max(entry->second - 60, 0), 560, 120};
    ASSERT_TRUE(WaitFor(
        [&] { return (label = testsupport::FindWordOnScreen(Dir(), "Brightness", right_of_entry)).has_value(); }, 20s))
        << "the Brightness & Contrast submenu did not open";
    // The drag field stands left of its label; 40 pixels of drag at 0.01 a pixel.
    const int field_x = label->first - 120, y = label->second;
    Move(field_x, y);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(*player_, 2);
    for (int step = 1; step <= 4; ++step) Move(field_x + 10 * step, y);
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(WaitFor([] { return Brightness() > 0.1; }, 20s)) << Status()["color"]["grade"].dump();
    testsupport::RunProgram({"xdotool", "key", "Escape"});
    testsupport::WaitForDrawnFrames(*player_, 2);
}

TEST_F(ColourMenuEndToEnd, APickerArmedFromTheTabsLevelsTakesInputBlackFromTheClickedPixel) {
    ASSERT_NO_FATAL_FAILURE(OpenGreys());
    for (int attempt = 0; attempt < 3 && !Panel().value("inspector_shown", false); ++attempt) {
        testsupport::RunProgram({"xdotool", "key", "F1"});
        WaitFor([] { return Panel().value("inspector_shown", false); }, 10s);
    }
    const json picture = Status()["viewport"]["picture_rect"];
    ASSERT_TRUE(picture.is_array());
    json panel;
    // The pickers stand in the Levels stage; in a short window the tab scrolls to them.
    ASSERT_TRUE(testsupport::ScrollColourPanelTo(
        *player_, [](const json& p) { return p["rects"]["picker_black"]; }, panel))
        << panel.dump();
    ASSERT_TRUE(panel.value("pick_why", "x").empty()) << panel.dump();
    const double black_before = panel["levels"].value("in_black", 1.0);
    const auto [bx, by] = Centre(panel["rects"]["picker_black"]);
    ASSERT_TRUE(testsupport::ClickAt(bx, by));
    ASSERT_TRUE(WaitFor([] { return Panel().value("picker", json()) == "black"; }, 20s)) << Panel().dump();

    const int dark_x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.25);
    const int mid_y = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.5);
    Move(dark_x, mid_y);
    ASSERT_TRUE(testsupport::ClickAt(dark_x, mid_y));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["picker"].is_null(); }, 20s)) << panel.dump();
    EXPECT_EQ(panel.value("notice", "").rfind("Black picker: Input Black ", 0), 0u) << panel.dump();
    // sRGB code 51 read as linear light, the Levels' input.
    const json answer = AskOk(*player_, {{"cmd", "color-panel"}});
    EXPECT_NE(answer["levels"].value("in_black", 0.0), black_before) << answer.dump();
    EXPECT_GT(answer["levels"].value("in_black", 0.0), 0.01) << answer.dump();
    EXPECT_LT(answer["levels"].value("in_black", 1.0), 0.2) << answer.dump();
}

}  // namespace
