// The scopes and the technical check in the running player: Window > Scopes
// opens the Scopes window, whose figures come from the picture on screen (a
// half black, half white still, checked on screen with a grab first), the
// "scopes" command and "status" read the same figures, and the technical
// check lists the missing, black and 16-bit frames of a sequence over the
// viewer, where a click on a finding moves the playhead to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class ScopesEndToEnd : public testsupport::SuitePlayerTest<ScopesEndToEnd> {
protected:
    static bool Oiiotool(std::vector<std::string> command) {
        command.insert(command.begin(), "oiiotool");
        return testsupport::RunProgram(command) == 0;
    }

    // Chooses an entry of a menu of the bar by a word of its label, where the bar reports it.
    static bool ChooseInMenu(const std::string& menu_word, const std::string& word) {
        const bool clicked =
            testsupport::ChooseMenuBarEntry(*player_, menu_word, word) && testsupport::WaitForDrawnFrames(*player_, 3);
        testsupport::PointerToWindowShare(*player_, 0.55, 0.9);
        return clicked && testsupport::WaitForDrawnFrames(*player_, 3);
    }
};

TEST_F(ScopesEndToEnd, WindowMenuOpensScopesOfThePictureOnScreen) {
    // Left half black, right half white.
    const std::filesystem::path still = Dir() / "halves.png";
    ASSERT_TRUE(Oiiotool(
        {"--create", "320x240", "3", "--fill:color=1,1,1", "160x240+160+0", "-d", "uint8", "-o", still.string()}));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    // The screen shows both codes before the figures are compared.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            return testsupport::GrabScreen(Dir(), screen) &&
                   testsupport::CountPixelsNear(screen, {255, 255, 255}, 0) > 4000 &&
                   testsupport::CountPixelsNear(screen, {0, 0, 0}, 0) > 4000;
        },
        30s));

    ASSERT_TRUE(ChooseInMenu("Window", "Scopes")) << player_->Log();
    json scopes;
    ASSERT_TRUE(WaitFor(
        [&] {
            scopes = Status()["scopes"];
            // The labels and plot are reported only for a window drawn in the
            // last frame: under load a status can fall between two draws.
            const auto labelled = [&](const char* key, const char* prefix) {
                return scopes[key].is_string() && scopes[key].get<std::string>().rfind(prefix, 0) == 0;
            };
            return scopes.value("open", false) && scopes.value("visible", false) && scopes.value("results", 0) > 0 &&
                   scopes.value("worker", false) && scopes["plot"].is_array() &&
                   labelled("black_label", "Clipped blacks ") && labelled("white_label", "Whites ");
        },
        30s))
        << scopes.dump();
    EXPECT_FALSE(scopes.value("placeholder", true));
    ASSERT_TRUE(scopes["plot"].is_array());
    // The card's linear shrink mixes the one column where the halves meet.
    const std::string black = scopes.value("black_label", ""), white = scopes.value("white_label", "");
    const std::string black_name = "Clipped blacks ", white_name = "Whites ";
    ASSERT_EQ(black.rfind(black_name, 0), 0u) << black;
    ASSERT_EQ(white.rfind(white_name, 0), 0u) << white;
    EXPECT_NEAR(std::stod(black.substr(black_name.size())), 50.0, 1.0) << black;
    EXPECT_NEAR(std::stod(white.substr(white_name.size())), 50.0, 1.0) << white;

    const json answer = AskOk(*player_, {{"cmd", "scopes"}});
    EXPECT_EQ(answer.value("kind", ""), "histogram");
    EXPECT_NEAR(answer["clip"].value("black_pct", 0.0), 50.0, 1.0);
    EXPECT_NEAR(answer["clip"].value("white_pct", 0.0), 50.0, 1.0);
    const json& luma = answer["histogram"]["luma"];
    ASSERT_EQ(luma.size(), 256u);
    const uint64_t samples = answer.value("samples", uint64_t{0});
    ASSERT_GT(samples, 0u);
    EXPECT_GT(luma[0].get<uint64_t>() + luma[255].get<uint64_t>(), samples * 98 / 100);

    // The plot shows the histogram's bars, not an empty box (its place is in
    // the window's terms, the grab and the pointer the display's).
    const json plot = scopes["plot"];
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(Dir(), screen));
    EXPECT_GT(testsupport::CountBrightPixelsIn(screen, corner.x + plot[0].get<int>(), corner.y + plot[1].get<int>(),
                                               corner.x + plot[2].get<int>(), corner.y + plot[3].get<int>()),
              20);

    // Pointing at the plot reads it; a click freezes the reading; "Copy Value" copies it.
    const int px = corner.x + (plot[0].get<int>() + plot[2].get<int>()) / 2,
              py = corner.y + (plot[1].get<int>() + plot[3].get<int>()) / 2;
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(px), std::to_string(py)});
    json window;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = Status()["scopes"]["readout"]["window"];
            return window.is_object() && window.value("hovered", false) && window["label"].is_string();
        },
        20s))
        << window.dump();
    EXPECT_EQ(window["label"].get<std::string>().rfind("level ", 0), 0u);
    ASSERT_TRUE(testsupport::ClickAt(px, py));
    json frozen;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Both are null until the click has frozen a reading.
            frozen = Status()["scopes"];
            return frozen["probe_host"] == "window" && frozen["probe"].is_object() &&
                   frozen["probe"]["label"].is_string();
        },
        20s))
        << frozen.dump();
    const std::string label = frozen["probe"]["label"].get<std::string>();
    EXPECT_EQ(frozen["probe"].value("scope", ""), "histogram");
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "3"}), 0);
    // The menu opens at the pointer, its one entry just below and right of it.
    ASSERT_TRUE(WaitFor([&] { return Status()["scopes"]["readout"]["window"]["menu_open"] == true; }, 20s));
    // A popup is sized in its first frame and shown from the next one.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    ASSERT_TRUE(testsupport::ClickAt(px + 50, py + 16));
    EXPECT_TRUE(
        WaitFor([&] { return testsupport::ShellOutput("xclip -selection clipboard -o 2>/dev/null") == label; }, 20s))
        << label;
    // A second click on the plot unfreezes.
    testsupport::WaitForDrawnFrames(*player_, 3);
    ASSERT_TRUE(testsupport::ClickAt(px, py));
    EXPECT_TRUE(WaitFor([&] { return Status()["scopes"]["probe_host"].is_null(); }, 20s));
    testsupport::PointerToWindowShare(*player_, 0.55, 0.9);

    // Another scope through the command; a wrong word is refused and changes nothing.
    AskOk(*player_, {{"cmd", "scopes"}, {"kind", "vectorscope"}});
    const std::optional<json> refused = player_->Ask({{"cmd", "scopes"}, {"kind", "Histogram"}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "'kind' must be histogram, parade, waveform or vectorscope");
    const std::optional<json> bad_open = player_->Ask({{"cmd", "scopes"}, {"open", 1}}, 20s);
    ASSERT_TRUE(bad_open.has_value());
    EXPECT_EQ(bad_open->value("reason", ""), "'open' must be true or false");
    EXPECT_EQ(AskOk(*player_, {{"cmd", "scopes"}}).value("kind", ""), "vectorscope");

    // Closing through the command switches the engine off at the next frame.
    AskOk(*player_, {{"cmd", "scopes"}, {"open", false}});
    EXPECT_TRUE(WaitFor(
        [&] {
            const json now = Status()["scopes"];
            return !now.value("visible", true) && !now.value("worker", true);
        },
        20s));
}

TEST_F(ScopesEndToEnd, TechnicalCheckListsMissingBlackAndSixteenBitFramesOverTheViewer) {
    const std::filesystem::path folder = Dir() / "seq";
    std::filesystem::create_directories(folder);
    // 1001, 1002 grey; 1003 black; 1004 missing; 1005 grey; 1006 a near-black 16-bit frame
    // whose low bytes are 255 (read as bytes it would be clipped white).
    const std::vector<std::pair<int, std::string>> frames = {{1001, "0.5,0.5,0.5"},
                                                             {1002, "0.5,0.5,0.5"},
                                                             {1003, "0,0,0"},
                                                             {1005, "0.5,0.5,0.5"},
                                                             {1006, "0.00389105,0.00389105,0.00389105"}};
    for (const auto& [number, colour] : frames)
        ASSERT_TRUE(Oiiotool({"--pattern", "constant:color=" + colour, "128x96", "3", "-d", "uint16", "-o",
                              (folder / ("shot." + std::to_string(number) + ".png")).string()}));
    AskOk(*player_, {{"cmd", "open"}, {"path", (folder / "shot.1001.png").string()}});

    json check;
    const auto has_line = [&check](const std::string& text) {
        for (const json& line : check["lines"])
            if (line.value("text", "") == text) return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            check = Status()["technical_check"];
            return has_line("Frame 1004 missing") && has_line("Frame 1003: black or empty") &&
                   has_line("Frame 1006: black or empty");
        },
        40s))
        << check.dump() << player_->Log();
    EXPECT_EQ(check.value("frames", 0), 6);  // the missing 1004 keeps its place
    EXPECT_FALSE(check.value("dismissed", true));
    for (const json& line : check["lines"]) EXPECT_NE(line.value("kind", -1), 4) << line.dump();

    // The box lies over the viewer; its line goes to the frame. The word is
    // looked for in the card where it reports it sits, which moves clear of
    // the other overlays.
    std::optional<std::pair<int, int>> word;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json check_now = Status()["technical_check"];
            const json card = check_now.is_object() ? check_now.value("card", json(nullptr)) : json(nullptr);
            const auto window = testsupport::WindowBox();
            if (!card.is_array() || card.size() != 4 || !window) return false;
            const int x0 = window->x + card[0].get<int>(), y0 = window->y + card[1].get<int>();
            const testsupport::Box box{x0, y0, window->x + card[2].get<int>() - x0,
                                       window->y + card[3].get<int>() - y0};
            return (word = testsupport::FindWordOnScreen(Dir(), "missing", box)).has_value();
        },
        20s))
        << Status()["technical_check"].dump();
    ASSERT_TRUE(testsupport::ClickAt(word->first, word->second));
    EXPECT_TRUE(
        WaitFor([&] { return Status()["playback"].value("currentFrame", -1) == 4; }, 20s));  // the file after the hole
    testsupport::PointerToWindowShare(*player_, 0.55, 0.9);

    // At the Essential level the card sits below the viewer's toolbar.
    json status;
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_TRUE(WaitFor(
        [&] {
            // Either object may be missing from a status taken between two frames.
            status = Status();
            const json& level = status["ui_level_ui"];
            const json essential = level.is_object() ? level.value("essential", json::object()) : json::object();
            const json toolbar = essential.is_object() ? essential.value("toolbar", json::object()) : json::object();
            const json bar = toolbar.is_object() ? toolbar.value("bar", json(nullptr)) : json(nullptr);
            const json& check_now = status["technical_check"];
            const json card = check_now.is_object() ? check_now.value("card", json(nullptr)) : json(nullptr);
            return bar.is_array() && card.is_array() && card[1].get<double>() >= bar[3].get<double>();
        },
        20s))
        << status["technical_check"].dump() << status["ui_level_ui"].dump();
}

}  // namespace
