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

TEST(GradeEndToEnd, ARowsGradeFromAPlaylistIsShownAsTheProcessorGradesIt) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    // 204, 102, 51: exact eighths of 255, so the texture holds 0.8, 0.4, 0.2.
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.8,0.4,0.2", "320x240", "3", "-d",
                                       "uint8", "-o", (dir / "warm.png").string()}),
              0);
    const GradingParams grade = LookedGrade();
    const json document = {{"playlist",
                            {{{"path", (dir / "warm.png").string()},
                              {"has_saved_settings", true},
                              {"grading", GradeToJson(grade, false)}}}}};
    testsupport::WriteWholeFile(dir / "graded.qjl", document.dump());

    const std::array<int, 3> expected = ToBytes(ApplyColorGradingToPixel({0.8f, 0.4f, 0.2f}, grade));
    const std::array<int, 3> ungraded = ToBytes(ApplyColorGradingToPixel({0.8f, 0.4f, 0.2f}, GradingParams{}));
    ASSERT_GT(std::abs(expected[0] - ungraded[0]) + std::abs(expected[1] - ungraded[1]) +
                  std::abs(expected[2] - ungraded[2]),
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
                if (testsupport::GrabScreen(dir.Path(), screen)) shown = testsupport::CountPixelsNear(screen, colour, 2);
                return shown >= 5000;
            },
            30s);
    };
    EXPECT_TRUE(screen_shows(expected))
        << "expected " << expected[0] << "," << expected[1] << "," << expected[2] << " on " << shown << " pixels\n"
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

}  // namespace
