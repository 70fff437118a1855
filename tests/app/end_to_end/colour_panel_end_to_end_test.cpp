// The colour panel in the running player: Window > Inspector & Tools shows
// the "Color & Image" tab beside the viewer, its scope block measures the
// picture on screen, "Auto Levels" and the black picker set the Levels from
// the picture, the pipette reads the pixel under the pointer, and scripts do
// the same through "color-panel".
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class ColourPanelEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        dir_ = new testsupport::TempDir();
        player_ = testsupport::StartPlayerWithSettings(dir_->Path(), json::object()).release();
    }

    static void TearDownTestSuite() {
        if (player_ != nullptr) {
            player_->Ask({{"cmd", "quit"}}, 20s);
            EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
        }
        delete player_;
        delete dir_;
        player_ = nullptr;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (player_ == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }

    static std::filesystem::path Dir() { return dir_->Path(); }

    static json Panel() {
        const std::optional<json> answer = player_->Ask({{"cmd", "status"}}, 20s);
        return answer ? (*answer)["color_panel"] : json::object();
    }

    static json Status() {
        const std::optional<json> answer = player_->Ask({{"cmd", "status"}}, 20s);
        return answer ? *answer : json::object();
    }

    static std::pair<int, int> Centre(const json& rect) {
        return {(rect[0].get<int>() + rect[2].get<int>()) / 2, (rect[1].get<int>() + rect[3].get<int>()) / 2};
    }

    static bool ClickRect(const json& rect) {
        const auto [x, y] = Centre(rect);
        return testsupport::ClickAt(x, y) && testsupport::WaitForDrawnFrames(*player_, 3);
    }

    // Opens the inspector from the Window menu, read on screen.
    static bool ShowInspector() {
        std::optional<std::pair<int, int>> menu, entry;
        if (!WaitFor([&] { return (menu = testsupport::FindWordOnScreen(Dir(), "Window", {0, 0, 700, 24})).has_value(); },
                     20s))
            return false;
        if (!testsupport::ClickAt(menu->first, menu->second) || !testsupport::WaitForDrawnFrames(*player_, 3)) return false;
        const testsupport::Box column{std::max(menu->first - 30, 0), 24, 320, 560};
        if (!WaitFor([&] { return (entry = testsupport::FindWordOnScreen(Dir(), "Inspector", column)).has_value(); }, 20s))
            return false;
        if (!testsupport::ClickAt(entry->first, entry->second)) return false;
        testsupport::RunProgram({"xdotool", "mousemove", "700", "650"});
        return WaitFor([] { return Panel().value("drawn", false); }, 20s);
    }

    static testsupport::TempDir* dir_;
    static PlayerProcess* player_;
};

testsupport::TempDir* ColourPanelEndToEnd::dir_ = nullptr;
PlayerProcess* ColourPanelEndToEnd::player_ = nullptr;

TEST_F(ColourPanelEndToEnd, ScopeBlockAutoLevelsPickerAndPipetteWorkOnThePictureOnScreen) {
    // Left half dark grey, right half light grey: nothing reaches black or white.
    const std::filesystem::path still = Dir() / "greys.png";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.2,0.2,0.2", "320x240", "3",
                                       "--fill:color=0.8,0.8,0.8", "160x240+160+0", "-d", "uint8", "-o",
                                       still.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    ASSERT_TRUE(ShowInspector()) << player_->Log();

    // The block measures the picture: the engine runs for the panel alone.
    json panel, scopes;
    ASSERT_TRUE(WaitFor([&] {
        const json status = Status();
        panel = status["color_panel"];
        scopes = status["scopes"];
        return panel["rects"].contains("scope_box") && scopes.value("worker", false) && scopes.value("results", 0) > 0 &&
               panel.value("auto_refusal", "x").empty();
    }, 30s)) << panel.dump() << scopes.dump();
    EXPECT_FALSE(scopes.value("open", true));  // the Scopes window stays closed
    const json box = panel["rects"]["scope_box"];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(Dir(), screen));
    EXPECT_GT(testsupport::CountBrightPixelsIn(screen, box[0].get<int>(), box[1].get<int>(), box[2].get<int>(),
                                               box[3].get<int>()),
              20);
    // The viewer gave the inspector its column.
    const json picture = Status()["viewport"]["picture_rect"];
    EXPECT_LT(picture[0].get<double>() + picture[2].get<double>(), box[0].get<double>());

    // "Auto Levels" stretches the two greys to the ends of the range; the
    // panel scrolls to it in a short window.
    const auto [box_x, box_y] = Centre(box);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(box_x), std::to_string(box_y)});
    ASSERT_TRUE(WaitFor([&] {
        testsupport::RunProgram({"xdotool", "click", "5"});
        testsupport::WaitForDrawnFrames(*player_, 2);
        panel = Panel();
        const json rect = panel["rects"]["auto_levels"];
        return rect.is_array() && rect[3].get<int>() < picture[1].get<int>() + picture[3].get<int>();
    }, 20s)) << panel.dump();
    ASSERT_TRUE(ClickRect(panel["rects"]["auto_levels"]));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["levels"].value("in_white", 1.0) < 0.99; }, 20s)) << panel.dump();
    // The light grey's code 204 is 0.604 in linear light, where the Levels work.
    EXPECT_NEAR(panel["levels"].value("in_white", 1.0), 0.604, 0.01);
    EXPECT_LE(panel["levels"].value("in_black", 1.0), 0.034);
    EXPECT_TRUE(panel["levels"].value("stage_on", false));
    EXPECT_EQ(panel.value("notice", "").rfind("Auto: Input Black ", 0), 0u) << panel.dump();

    // The black picker takes the dark half's level as Input Black.
    AskOk(*player_, {{"cmd", "color-panel"}, {"picker", "none"}});
    ASSERT_TRUE(ClickRect(panel["rects"]["picker_black"]));
    ASSERT_TRUE(WaitFor([&] { return Panel().value("picker", json()) == "black"; }, 20s));
    const int dark_x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.25);
    const int mid_y = static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.5);
    ASSERT_TRUE(testsupport::ClickAt(dark_x, mid_y));
    ASSERT_TRUE(WaitFor([&] { return (panel = Panel())["picker"].is_null(); }, 20s));
    EXPECT_EQ(panel.value("notice", "").rfind("Black picker: Input Black ", 0), 0u) << panel.dump();
    // sRGB code 51 read as linear ACEScg light, the Levels' input.
    EXPECT_GT(panel["levels"].value("in_black", 0.0), 0.01);
    EXPECT_LT(panel["levels"].value("in_black", 1.0), 0.2);

    // The pipette reads the pixel under the pointer.
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "pipette"}});
    const int light_x = static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.75);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(light_x), std::to_string(mid_y)});
    json pipette;
    // The reading follows the pointer: first over the light half, then the dark one.
    ASSERT_TRUE(WaitFor([&] {
        pipette = Panel()["pipette"];
        return pipette.value("shown", false) && pipette["rgb"][1].get<double>() > 0.5;
    }, 20s)) << pipette.dump();
    EXPECT_EQ(pipette.value("text", "").rfind("R: 0.8", 0), 0u) << pipette.dump();
    EXPECT_NEAR(pipette["rgb"][1].get<double>(), 0.8, 0.01);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(dark_x), std::to_string(mid_y)});
    EXPECT_TRUE(WaitFor([&] { return Panel()["pipette"].value("text", "").rfind("R: 0.2000\nG: 0.2000", 0) == 0; }, 20s));
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "none"}});
    testsupport::RunProgram({"xdotool", "mousemove", "700", "650"});
}

TEST_F(ColourPanelEndToEnd, ColourPanelCommandChecksItsKeysAndAnswersTheReport) {
    const std::optional<json> lower = player_->Ask({{"cmd", "color-panel"}, {"target", "a"}}, 20s);
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->value("reason", ""), "'target' must be A, B or A+B");
    const std::optional<json> both = player_->Ask({{"cmd", "color-panel"}, {"target", "A+B"}}, 20s);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->value("reason", ""), "load a clip on track B first");
    const std::optional<json> text = player_->Ask({{"cmd", "color-panel"}, {"before_after", "yes"}, {"picker", "white"}}, 20s);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->value("reason", ""), "'before_after' must be true or false");
    EXPECT_TRUE(Panel()["picker"].is_null());  // nothing of a refused request applies

    const json grey = AskOk(*player_, {{"cmd", "color-panel"}, {"picker", "gray"}});
    EXPECT_EQ(grey.value("picker", ""), "grey");
    const json cut = AskOk(*player_, {{"cmd", "color-panel"}, {"before_after", true}, {"picker", "none"}});
    EXPECT_TRUE(cut.value("before_after", false));
    // Auto reads the picture as graded: refused while the grade is cut.
    const std::optional<json> refused = player_->Ask({{"cmd", "color-panel"}, {"levels_auto", true}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "Turn Before / after off first: Auto reads the picture as graded");
    AskOk(*player_, {{"cmd", "color-panel"}, {"before_after", false}});
}

}  // namespace
