// Each clip keeps its own grade in the running player: a grade chosen by key
// and the channel view chosen over the automation channel survive switching
// to another clip and back, each clip shows its own grade, the channel view
// stays with the viewer, and Save writes the grade the clip was left with.
// The Color menu's "Edit Track" grades track A, track B, or both: with
// "Tracks A+B" an edit of A's white balance reaches B at the frame end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <thread>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace clip_grade_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr int kLinearSrgbInput = 5;  // "Input Space: Linear sRGB / Rec.709", F5

bool MakeFlatPicture(const std::filesystem::path& path, const char* colour) {
    return testsupport::CopySharedSample(std::string("clip_grade_") + colour + ".png",
                                         {"oiiotool", "--pattern", std::string("constant:color=") + colour, "160x120",
                                          "3", "-d", "uint8", "-o", testsupport::kSampleOut},
                                         path);
}

json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr,
                       false);
}

TEST(ClipGradeEndToEnd, GradesByKeyAndAutomationSurviveClipSwitchesAndAreSaved) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeFlatPicture(dir / "warm.png", "0.8,0.4,0.2"));
    ASSERT_TRUE(MakeFlatPicture(dir / "cool.png", "0.2,0.4,0.8"));
    const json graded = {{"exposure", 0.5}};
    testsupport::WriteWholeFile(
        dir / "two.qjl",
        json{{"current_idx", 0},
             {"playlist",
              {{{"path", (dir / "warm.png").string()}, {"has_saved_settings", true}, {"grading", graded}},
               {{"path", (dir / "cool.png").string()}}}}}
            .dump());

    std::filesystem::create_directories(dir / "profile" / "DovraneReview");
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "two.qjl").string()}});

    json colour;
    const auto shows = [&](double exposure, const std::function<bool(const json&)>& also) {
        return WaitFor(
            [&] {
                colour = player.Ask({{"cmd", "status"}}, 20s).value_or(json()).value("color", json::object());
                return colour.value("exposure", -1.0) == exposure && also(colour);
            },
            30s);
    };
    ASSERT_TRUE(shows(0.5, [](const json&) { return true; })) << colour.dump() << "\n" << player.Log();

    // A key picks the input space of the clip on screen; the automation channel its channel view.
    ASSERT_TRUE(testsupport::TypeKeys("F5"));
    EXPECT_TRUE(shows(0.5, [](const json& c) {
        return c.value("input_space", -1) == kLinearSrgbInput && c.value("input_space_manual", false);
    })) << colour.dump();
    testsupport::AskOk(player, {{"cmd", "set-channel"}, {"value", "R"}});

    // The other clip shows its own grade, under the same channel view.
    testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", 1}});
    EXPECT_TRUE(shows(0.0, [](const json& c) { return c.value("channel", "") == "R"; })) << colour.dump();
    EXPECT_FALSE(colour.value("input_space_manual", true)) << colour.dump();

    // Back on the first clip, the key's choice and the grade are still there.
    testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", 0}});
    EXPECT_TRUE(shows(
        0.5,
        [](const json& c) { return c.value("input_space", -1) == kLinearSrgbInput && c.value("channel", "") == "R"; }))
        << colour.dump() << "\n"
        << player.Log();

    // "Save Playlist" writes the first clip's grade as it was left.
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+s"));
    json saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = ReadJsonFile(dir / "two.qjl");
            if (!saved.is_object() || !saved.contains("playlist") || saved["playlist"].empty()) return false;
            const json grade = saved["playlist"][0].value("grading", json::object());
            return grade.value("input_space", -1) == kLinearSrgbInput && grade.value("exposure", 0.0) == 0.5;
        },
        30s))
        << saved.dump() << "\n"
        << player.Log();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The menus are found on screen by their words, in areas of the window
// wherever it lies on the display; the pointer rests on an entry so its
// submenu opens, and the loop draws a few frames after each step.
class MenuPointer {
public:
    MenuPointer(PlayerProcess& player, const std::filesystem::path& dir)
        : player_(player), dir_(dir), corner_(testsupport::PlayerWindowCorner(player)) {
        const json size = testsupport::AskOk(player, {{"cmd", "status"}})["window"]["size"];
        if (size.is_array() && size.size() == 2) size_ = {size[0].get<int>(), size[1].get<int>()};
    }

    // The display point of the word inside `area` (the window's terms).
    std::optional<std::pair<int, int>> Find(const std::string& word, const testsupport::Box& area) {
        std::optional<std::pair<int, int>> at;
        WaitFor([&] { return (at = testsupport::FindWordOnScreen(dir_, word, corner_.Of(area))).has_value(); }, 20s);
        return at;
    }
    // A display point in the window's terms.
    std::pair<int, int> InWindow(const std::pair<int, int>& at) const {
        return {at.first - corner_.x, at.second - corner_.y};
    }
    bool Click(const std::string& word, const testsupport::Box& area) {
        const auto at = Find(word, area);
        return at && testsupport::ClickAt(at->first, at->second) && testsupport::WaitForDrawnFrames(player_, 3);
    }
    bool Hover(const std::string& word, const testsupport::Box& area) {
        const auto at = Find(word, area);
        return at &&
               testsupport::RunProgram(
                   {"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second)}) == 0 &&
               testsupport::WaitForDrawnFrames(player_, 3);
    }
    // Opens Color where the bar draws its title; the grade entries sit at its lower end.
    bool OpenColorMenu() {
        return testsupport::HoverAndClickCorners(player_, testsupport::SettledRect(player_, [](json& status) {
                                                     return testsupport::MenuBarItemRect(status, "Color");
                                                 }));
    }
    // The window below its menu bar, where the open menus lie.
    testsupport::Box BelowTheBar() const { return {0, kBarHeight, size_.first, size_.second - kBarHeight}; }
    // A click on the empty middle of the bar closes the open menus; the
    // pointer then rests in the middle of the window, away from them.
    void Close() {
        if (const auto middle = testsupport::MenuBarEmptyMiddle(player_))
            testsupport::ClickAt(middle->first, middle->second);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(corner_.x + size_.first / 2),
                                 std::to_string(corner_.y + size_.second / 2)});
        testsupport::WaitForDrawnFrames(player_, 3);
    }

private:
    PlayerProcess& player_;
    std::filesystem::path dir_;
    testsupport::WindowCorner corner_;
    std::pair<int, int> size_;  // the window's, from "status"
    static constexpr int kBarHeight = 24;
};

// Ctrl+click turns the drag field left of the label into a text field.
bool TypeIntoFieldLeftOf(const std::pair<int, int>& label, const std::string& value) {
    const int x = label.first - 110;
    // Pauses between the steps, so the player sees Ctrl held when the click arrives.
    if (testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(label.second), "keydown",
                                 "ctrl", "sleep", "0.3", "click", "1", "sleep", "0.3", "keyup", "ctrl"}) != 0)
        return false;
    std::this_thread::sleep_for(300ms);
    return testsupport::RunProgram({"xdotool", "type", "--delay", "60", "--", value}) == 0 &&
           testsupport::TypeKeys("Return");
}

TEST(ClipGradeEndToEnd, TracksAPlusBMirrorTheEditsOfTrackAToTrackB) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    if (testsupport::RunProgram({"tesseract", "--version"}) != 0) SKIP_MISSING() << "needs tesseract";
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeFlatPicture(dir / "warm.png", "0.8,0.4,0.2"));
    ASSERT_TRUE(MakeFlatPicture(dir / "cool.png", "0.2,0.4,0.8"));
    const std::filesystem::path profile = dir / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "keymap.json") << R"({"49": {"key": 579}})";  // Reset Exposure on F8
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {(dir / "warm.png").string(), "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    json status;
    const auto ask = [&] { return status = player.Ask({{"cmd", "status"}}, 20s).value_or(json()); };
    // The launch row's switch settles before compare is turned on: a switch without a kept B turns it off.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json rect = ask()["viewport"]["picture_rect"];
            const json playback = status["playback"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0 &&
                   playback.value("currentPlaylistIdx", -1) == 0 && !playback.value("viewport_hidden", true) &&
                   !playback.value("transitioning", true);
        },
        60s))
        << player.Log();

    MenuPointer menu(player, dir.Path());
    // Track B empty: only "Track A" can be edited.
    EXPECT_EQ(status["color_panel"].value("target", ""), "A");

    // The cool clip dropped on B's side of the wipe goes onto track B.
    testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    testsupport::AskOk(player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    // The drop's point is in the window's terms, as the pointer's is.
    const json rect = ask()["viewport"]["picture_rect"];
    const double x = rect[0].get<double>() + 0.8 * rect[2].get<double>();
    const double y = rect[1].get<double>() + 0.5 * rect[3].get<double>();
    const json dropped =
        testsupport::AskOk(player, {{"cmd", "drop"}, {"paths", {(dir / "cool.png").string()}}, {"x", x}, {"y", y}});
    EXPECT_EQ(dropped.value("target", ""), "load_on_track_b") << dropped.dump();
    ASSERT_TRUE(WaitFor([&] { return ask()["track_b"].value("path", "") == (dir / "cool.png").string(); }, 30s))
        << status["track_b"].dump() << "\n"
        << player.Log();

    // Color > Edit Track > Tracks A+B.
    ASSERT_TRUE(menu.OpenColorMenu());
    ASSERT_TRUE(menu.Hover("Edit", menu.BelowTheBar()));
    ASSERT_TRUE(menu.Click("Tracks", menu.BelowTheBar()));
    EXPECT_TRUE(WaitFor([&] { return ask()["color_panel"].value("target", "") == "A+B"; }, 20s))
        << status["color_panel"].dump();
    menu.Close();

    // A's white balance, typed in the menu, reaches B as well; B keeps its own exposure.
    testsupport::AskOk(player, {{"cmd", "set-exposure"}, {"value", 0.75}, {"track", "B"}});
    const auto temps = [&] {
        ask();
        return std::make_pair(status["color"]["grade"].value("white_balance_temp", -9.0),
                              status["track_b"]["grade"].value("white_balance_temp", -9.0));
    };
    ASSERT_TRUE(menu.OpenColorMenu());
    ASSERT_TRUE(menu.Hover("Balance", menu.BelowTheBar()));
    // "WB Temp" heads the submenu; OCR reads its "WB" more surely than its "Temp".
    const auto temp = menu.Find("WB", menu.BelowTheBar());
    ASSERT_TRUE(temp.has_value());
    ASSERT_TRUE(TypeIntoFieldLeftOf(*temp, "0.5"));
    EXPECT_TRUE(WaitFor([&] { return temps() == std::make_pair(0.5, 0.5); }, 20s))
        << status["color"].dump() << status["track_b"].dump();
    EXPECT_EQ(status["track_b"]["grade"].value("exposure", -9.0), 0.75) << "only what A changed reaches B";
    menu.Close();

    // A grade key resets both tracks too (F8 held until it did: a short tap
    // could fall between two interface frames on a loaded machine).
    testsupport::AskOk(player, {{"cmd", "set-exposure"}, {"value", 0.5}, {"track", "A"}});
    const auto exposures = [&] {
        ask();
        return std::make_pair(status["color"]["grade"].value("exposure", -9.0),
                              status["track_b"]["grade"].value("exposure", -9.0));
    };
    ASSERT_TRUE(WaitFor([&] { return exposures() == std::make_pair(0.5, 0.75); }, 20s)) << status.dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keydown", "F8"}), 0);
    const bool reset = WaitFor([&] { return exposures().first == 0.0; }, 20s);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keyup", "F8"}), 0);
    ASSERT_TRUE(reset) << status["color"].dump() << "\n" << player.Log();
    EXPECT_TRUE(WaitFor([&] { return exposures() == std::make_pair(0.0, 0.0); }, 20s))
        << "B keeps its exposure: " << status["track_b"].dump();
    EXPECT_EQ(status["track_b"]["grade"].value("white_balance_temp", -9.0), 0.5) << "B keeps the rest";

    // Back to track A alone: A's next edit stays A's.
    ASSERT_TRUE(menu.OpenColorMenu());
    ASSERT_TRUE(menu.Hover("Edit", menu.BelowTheBar()));
    // "Track A" heads the submenu whose last entry is "Tracks A+B".
    const auto both = menu.Find("Tracks", menu.BelowTheBar());
    ASSERT_TRUE(both.has_value());
    const auto [both_x, both_y] = menu.InWindow(*both);
    ASSERT_TRUE(menu.Click("Track", {both_x - 60, std::max(both_y - 90, 24), 160, 75}));
    EXPECT_TRUE(WaitFor([&] { return ask()["color_panel"].value("target", "") == "A"; }, 20s));
    menu.Close();
    ASSERT_TRUE(menu.OpenColorMenu());
    ASSERT_TRUE(menu.Hover("Balance", menu.BelowTheBar()));
    const auto temp_again = menu.Find("WB", menu.BelowTheBar());
    ASSERT_TRUE(temp_again.has_value());
    ASSERT_TRUE(TypeIntoFieldLeftOf(*temp_again, "-0.25"));
    EXPECT_TRUE(WaitFor([&] { return temps() == std::make_pair(-0.25, 0.5); }, 20s))
        << status["color"].dump() << status["track_b"].dump();
    menu.Close();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace clip_grade_end_to_end
