// A row's grade in the running player: a playlist whose row carries a grade
// is loaded, and the screen shows the colours the processor's grade gives
// the same pixels, so the viewer, exports and thumbnails agree; the channel
// view then shows one channel of that graded colour.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "colour/grade_cpu.h"
#include "colour/grade_json.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// A grade that uses every kind of stage: spaces, exposure, contrast, hue and
// saturation, a hue range, a curve and gamma.
GradingParams LookedGrade() {
    GradingParams g;
    g.input_space = kInputSrgb;
    g.display_space = kDisplaySrgb;
    g.exposure = 0.4f;
    g.contrast = 1.15f;
    g.brightness = -0.02f;
    g.hue = 8.0f;
    g.saturation = 1.3f;
    g.ranges.ranges[kHueRangeReds] = {-12.0f, 1.2f, -0.1f};
    GradeCurve& master = g.curves.channels[kCurveMaster];
    master.count = 3;
    master.points[1] = {0.5f, 0.56f};
    master.points[2] = {1.0f, 1.0f};
    g.gamma = 1.1f;
    return g;
}

std::array<int, 3> ToBytes(const GradeRgb& v) {
    std::array<int, 3> bytes{};
    for (int k = 0; k < 3; ++k) bytes[k] = static_cast<int>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255.0f));
    return bytes;
}

// A flat 8-bit picture of 204, 102, 51, which the texture holds as exactly
// 0.8, 0.4 and 0.2.
bool MakeWarmPicture(const std::filesystem::path& path) {
    return testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.8,0.4,0.2", "320x240", "3", "-d",
                                    "uint8", "-o", path.string()}) == 0;
}

TEST(GradeEndToEnd, ARowsGradeFromAPlaylistIsShownAsTheProcessorGradesIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeWarmPicture(dir / "warm.png"));
    const GradingParams grade = LookedGrade();
    const json document = {{"playlist",
                            {{{"path", (dir / "warm.png").string()},
                              {"has_saved_settings", true},
                              {"grading", GradeToJson(grade, false)}}}}};
    testsupport::WriteWholeFile(dir / "graded.qjl", document.dump());

    const std::array<int, 3> expected = ToBytes(ApplyColorGradingToPixel({0.8f, 0.4f, 0.2f}, grade));
    const std::array<int, 3> ungraded = ToBytes(ApplyColorGradingToPixel({0.8f, 0.4f, 0.2f}, GradingParams{}));
    ASSERT_GT(
        std::abs(expected[0] - ungraded[0]) + std::abs(expected[1] - ungraded[1]) + std::abs(expected[2] - ungraded[2]),
        12)
        << "the grade must move the colour well past the tolerance";

    std::filesystem::create_directories(dir / "profile" / "DovraneReview");
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "graded.qjl").string()}});

    // Waits until a good part of the screen is within 2 of `colour`.
    int shown = 0;
    const auto screen_shows = [&](const std::array<int, 3>& colour) {
        return testsupport::WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                if (testsupport::GrabScreen(dir.Path(), screen))
                    shown = testsupport::CountPixelsNear(screen, colour, 2);
                return shown >= 5000;
            },
            30s);
    };
    EXPECT_TRUE(screen_shows(expected)) << "expected " << expected[0] << "," << expected[1] << "," << expected[2]
                                        << " on " << shown << " pixels\n"
                                        << player.Log();

    // The channel view follows the grade: red alone shows the graded red in all three.
    const auto refused = player.Ask({{"cmd", "set-channel"}, {"value", "Red"}, {"track", "C"}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "track must be \"A\" or \"B\"") << refused->dump();
    const json red = testsupport::AskOk(player, {{"cmd", "set-channel"}, {"value", "R"}});
    EXPECT_TRUE(red.value("linked", false)) << red.dump();
    const std::array<int, 3> red_only{expected[0], expected[0], expected[0]};
    EXPECT_TRUE(screen_shows(red_only)) << "the red channel view shows " << shown << " pixels of " << red_only[0];

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// "Load .cube LUT..." (here on F8 through the profile's keymap) opens the
// file dialog (a stand-in zenity answering with a path); the chosen LUT is
// shown after the display conversion, and a broken file leaves it in place
// with a notice that names the file and the reason (the log is read after
// quitting, when it is flushed).
TEST(GradeEndToEnd, ALoadedCubeLutIsShownAndABrokenOneKeepsIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeWarmPicture(dir / "warm.png"));
    std::string invert = "TITLE \"invert\"\nLUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                invert += std::to_string(1 - r) + " " + std::to_string(1 - g) + " " + std::to_string(1 - b) + "\n";
    testsupport::WriteWholeFile(dir / "invert.cube", invert);
    testsupport::WriteWholeFile(dir / "short.cube", "LUT_3D_SIZE 2\n0 0 0\n");
    testsupport::WriteWholeFile(dir / "identity.cube",
                                "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n");

    // The dialog answers with whatever path the file "answer" holds.
    std::filesystem::create_directories(dir / "bin");
    testsupport::WriteWholeFile(dir / "bin" / "zenity", "#!/bin/sh\ncat '" + (dir / "answer").string() + "'\n");
    std::filesystem::permissions(dir / "bin" / "zenity", std::filesystem::perms::owner_all);
    testsupport::WriteWholeFile(dir / "answer", (dir / "invert.cube").string() + "\n");
    const std::filesystem::path profile = dir / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "keymap.json", R"({"60": {"key": 579}})");  // F8

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)},
                         {"PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH")});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", (dir / "warm.png").string()}});
    const std::array<int, 3> plain = ToBytes(ApplyColorGradingToPixel({0.8f, 0.4f, 0.2f}, GradingParams{}));
    const std::array<int, 3> inverted{255 - plain[0], 255 - plain[1], 255 - plain[2]};
    const auto screen_shows = [&](const std::array<int, 3>& colour) {
        return testsupport::WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(dir.Path(), screen) &&
                       testsupport::CountPixelsNear(screen, colour, 2) >= 5000;
            },
            30s);
    };
    ASSERT_TRUE(screen_shows(plain)) << player.Log();

    // F8 is held until one more dialog opened: a press and release within one
    // interface frame could go unseen on a loaded machine (a key repeat may
    // open it once more, which only loads the same file again). While the
    // "Choosing a file" veil stands, F8 does nothing, as for a person, and a
    // held key is pressed only once: each press waits for the dialog before
    // to be answered and its veil to be gone.
    const auto no_dialog_up = [&] {
        const json dialog = testsupport::AskOk(player, {{"cmd", "status"}})["native_dialog"];
        return dialog.value("open", true) == false && dialog.value("veil", true) == false;
    };
    const auto dialogs_opened = [&] {
        const std::string log = player.Log();
        int count = 0;
        for (size_t at = log.find("\"Load LUT\" opened"); at != std::string::npos;
             at = log.find("\"Load LUT\" opened", at + 1))
            ++count;
        return count;
    };
    const auto open_lut_dialog = [&] {
        if (!testsupport::WaitFor(no_dialog_up, 30s)) return false;
        const int before = dialogs_opened();
        const bool pressed = testsupport::RunProgram({"xdotool", "keydown", "F8"}) == 0 &&
                             testsupport::WaitFor([&] { return dialogs_opened() > before; }, 30s);
        return testsupport::RunProgram({"xdotool", "keyup", "F8"}) == 0 && pressed;
    };
    ASSERT_TRUE(open_lut_dialog()) << player.Log();
    EXPECT_TRUE(screen_shows(inverted)) << "the LUT is not shown\n" << player.Log();

    // The broken file is refused and the inverting LUT stays; a dialog can
    // only open again once the one before has been answered, so the next
    // load, of a LUT that changes nothing, comes after the refusal.
    testsupport::WriteWholeFile(dir / "answer", (dir / "short.cube").string() + "\n");
    ASSERT_TRUE(open_lut_dialog()) << player.Log();
    EXPECT_TRUE(screen_shows(inverted)) << "the refused LUT replaced the loaded one";
    testsupport::WriteWholeFile(dir / "answer", (dir / "identity.cube").string() + "\n");
    ASSERT_TRUE(open_lut_dialog()) << player.Log();
    EXPECT_TRUE(screen_shows(plain)) << "the identity LUT is not shown";

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    const std::string log = player.Log();
    EXPECT_NE(log.find("[Notice] LUT not loaded: short.cube: it holds 1 of the 8 entries LUT_3D_SIZE 2 asks for"),
              std::string::npos)
        << log;
}

}  // namespace
