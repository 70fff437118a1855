// The image library (OpenImageIO and the many libraries it pulls in) is
// loaded when the first picture needs it: a player started on a movie shows
// it without the library in its memory map, and the first OpenEXR still
// opened afterwards brings it in and is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

bool PlayerMapsOpenImageIo(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libOpenImageIO") != std::string::npos) return true;
    }
    return false;
}

bool FirstMovieFrameShown(testsupport::PlayerProcess& player) {
    const json items = player.Ask({{"cmd", "ram-info"}}, 20s).value_or(json()).value("items", json::array());
    if (items.empty() || items[0].value("cached_frames", 0) < 1) return false;
    const json status = player.Ask({{"cmd", "status"}}, 20s).value_or(json());
    return !status.value("/playback/viewport_hidden"_json_pointer, true);
}

// Width over height of the picture as drawn; 0 before anything is.
double DrawnStillShape(testsupport::PlayerProcess& player) {
    const auto status = player.Ask({{"cmd", "status"}}, 20s);
    const json rect = status ? status->value("/viewport/picture_rect"_json_pointer, json()) : json();
    if (!rect.is_array() || rect.size() < 4 || rect[3].get<double>() <= 0.0) return 0.0;
    return rect[2].get<double>() / rect[3].get<double>();
}

TEST(ImageLibraryEndToEnd, AMovieStartLeavesItUnloadedAndTheFirstStillLoadsIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = (dir / "shot.mp4").string(), still = (dir / "plate.exr").string();
    ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x32", "3", "-d", "half", "-o", still}),
              0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {clip, "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    ASSERT_TRUE(testsupport::WaitFor([&] { return FirstMovieFrameShown(player); }, 60s)) << player.Log();
    EXPECT_FALSE(PlayerMapsOpenImageIo(player.Pid())) << "a movie has no use for the image library";

    ASSERT_EQ(testsupport::AskOk(player, {{"cmd", "open"}, {"path", still}}).value("status", ""), "ok");
    double shape = 0.0;
    EXPECT_TRUE(testsupport::WaitFor([&] { return std::fabs((shape = DrawnStillShape(player)) - 2.0) < 0.01; }, 30s))
        << "the still is drawn " << shape << " wide for 1 high\n"
        << player.Log();
    EXPECT_TRUE(PlayerMapsOpenImageIo(player.Pid()));

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
