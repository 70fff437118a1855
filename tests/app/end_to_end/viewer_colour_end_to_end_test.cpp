// The viewer's colour in the running player: pictures reach the screen
// through the viewer program, so a linear EXR is shown in its display colour,
// the default input spaces of the settings change what is shown of a picture
// that says nothing of its colours, and a NaN is black. Expected colours come
// from oiiotool's own conversions.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

const std::vector<std::string> kLinearToSrgb = {"--colorconvert", "linear", "sRGB"};

// A flat 320x240 picture of `colour` (oiiotool's colour text), stored as `type`.
bool MakeFlatPicture(const std::filesystem::path& path, const std::string& colour, const std::string& type) {
    return testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=" + colour, "320x240", "3", "-d", type,
                                    "-o", path.string()}) == 0;
}

class ViewerColourEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(MakeFlatPicture(dir_ / "linear.exr", "0.5,0.25,0.05", "half"));
        ASSERT_TRUE(MakeFlatPicture(dir_ / "display.png", "0.5,0.25,0.05", "uint8"));
        // The square root of -1 is NaN in every channel.
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=-1,-1,-1", "320x240", "3", "--powc",
                                           "0.5", "-d", "half", "-o", (dir_ / "nan.exr").string()}),
                  0);
    }

    // Starts the player over a settings file holding `settings`.
    std::unique_ptr<PlayerProcess> StartWith(const json& settings) {
        return testsupport::StartPlayerWithSettings(dir_.Path(), settings);
    }

    void Open(PlayerProcess& player, const std::string& name) {
        const auto answer = player.Ask({{"cmd", "open"}, {"path", (dir_ / name).string()}}, 20s);
        EXPECT_TRUE(answer && answer->value("status", "") == "ok") << name << "\n" << player.Log();
    }

    // Opens the picture and waits until a good part of the screen shows `colour`.
    int ShownPixels(PlayerProcess& player, const std::string& name, const std::array<int, 3>& colour) {
        Open(player, name);
        int shown = 0;
        for (int attempt = 0; attempt < 50 && shown < kEnough; ++attempt, std::this_thread::sleep_for(200ms)) {
            testsupport::Rgb8Picture screen;
            if (testsupport::GrabScreen(dir_.Path(), screen)) shown = testsupport::CountPixelsNear(screen, colour, 3);
        }
        return shown;
    }

    void Quit(PlayerProcess& player) {
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    static constexpr int kEnough = 5000;
    testsupport::TempDir dir_;
};

TEST_F(ViewerColourEndToEnd, PicturesAreShownThroughTheirInputAndDisplaySpaces) {
    struct Case {
        const char* picture;
        std::vector<std::string> reference;  // oiiotool's operations giving the expected colour
    };
    struct Run {
        json settings;
        std::vector<Case> cases;
    };
    const std::vector<Run> runs = {
        // The defaults: EXR is scene-linear, PNG display-referred; the display is sRGB.
        {{{"default_space_scene_linear", 5}, {"default_space_display", 1}},
         {{"linear.exr", kLinearToSrgb}, {"display.png", {}}}},
        // Swapped defaults: the PNG, whose 8-bit reading says nothing of its
        // colours, is taken as linear; the EXR's reader names it linear
        // ("oiio:ColorSpace"), and what a picture says of itself comes first.
        {{{"default_space_scene_linear", 1}, {"default_space_display", 5}},
         {{"linear.exr", kLinearToSrgb}, {"display.png", kLinearToSrgb}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.settings.dump());
        const auto player = StartWith(run.settings);
        for (const Case& c : run.cases) {
            const std::array<int, 3> expected =
                testsupport::OiiotoolFirstPixel(dir_ / c.picture, c.reference, dir_.Path());
            ASSERT_GE(expected[0], 0);
            EXPECT_GE(ShownPixels(*player, c.picture, expected), kEnough)
                << c.picture << " is not shown as " << expected[0] << "," << expected[1] << "," << expected[2];
        }
        Quit(*player);
    }
}

// On the light theme the viewer stands on its neutral grey, so the black of
// a NaN picture is the picture's own.
TEST_F(ViewerColourEndToEnd, NotANumberIsShownBlackOnTheViewerBackground) {
    const auto player = StartWith(json::object());
    const auto themed = player->Ask({{"cmd", "set-theme"}, {"value", "light"}}, 20s);
    ASSERT_TRUE(themed && themed->value("status", "") == "ok") << player->Log();
    Open(*player, "nan.exr");
    // The theme and the picture each reach the screen some frames after
    // their answers, not always together: under load the black picture was
    // seen on the dark theme's background, so one grab must show both.
    const std::array<int, 3> neutral = {0x76, 0x76, 0x76};
    testsupport::Rgb8Picture screen;
    int black = 0, background = 0;
    testsupport::WaitFor(
        [&] {
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            black = testsupport::CountPixelsNear(screen, {0, 0, 0}, 3);
            background = testsupport::CountPixelsNear(screen, neutral, 2);
            return black >= kEnough && background >= kEnough;
        },
        20s);
    EXPECT_GE(black, kEnough) << "the NaN picture is not black";
    EXPECT_GE(background, kEnough) << "the viewer background is not neutral";
    EXPECT_EQ(testsupport::CountPixelsNear(screen, {0, 255, 255}, 24), 0) << "NaN drawn as cyan";
    Quit(*player);
}

}  // namespace
