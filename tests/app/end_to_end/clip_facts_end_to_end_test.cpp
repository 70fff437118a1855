// Each clip opened in a run tells the player its own facts: a picture with
// wide pixels (pixel aspect 2) shown after a square-pixel one, and the other
// way round, is drawn with its own pixel aspect, not the first clip's; and
// every row of one file added again and again gets the file's length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A 64x48 picture whose header gives the pixel aspect.
bool MakeExr(const std::string& path, const std::string& pixel_aspect) {
    return testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x48", "3", "--attrib",
                                    "PixelAspectRatio", pixel_aspect, "-d", "half", "-o", path}) == 0;
}

// Width over height of the picture as the viewer draws it; 0 before it is drawn.
double ShownShape(testsupport::PlayerProcess& player) {
    const auto status = player.Ask({{"cmd", "status"}}, 20s);
    const json rect = status ? status->value("/viewport/picture_rect"_json_pointer, json()) : json();
    if (!rect.is_array() || rect.size() < 4 || rect[3].get<double>() <= 0.0) return 0.0;
    return rect[2].get<double>() / rect[3].get<double>();
}

TEST(ClipFactsEndToEnd, EachClipIsDrawnWithItsOwnPixelAspect) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string wide = (dir / "wide.exr").string(), square = (dir / "square.exr").string();
    ASSERT_TRUE(MakeExr(wide, "2.0") && MakeExr(square, "1.0"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    double shape = 0.0;
    const auto drawn_as = [&](double wanted) {
        return [&player, &shape, wanted] { return std::fabs((shape = ShownShape(player)) - wanted) < 0.01; };
    };
    const double wide_shape = 2.0 * 64.0 / 48.0, square_shape = 64.0 / 48.0;
    for (const auto& [clip, wanted] : {std::pair{square, square_shape}, std::pair{wide, wide_shape},
                                       std::pair{square, square_shape}, std::pair{wide, wide_shape}}) {
        ASSERT_EQ(testsupport::AskOk(player, {{"cmd", "open"}, {"path", clip}}).value("status", ""), "ok");
        EXPECT_TRUE(testsupport::WaitFor(drawn_as(wanted), 30s)) << clip << " drawn " << shape << " wide for 1 high";
    }
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The rows' lengths as "ram-info" gives them, in row order.
std::vector<int64_t> RowLengths(testsupport::PlayerProcess& player) {
    std::vector<int64_t> lengths;
    for (const json& item : testsupport::AskOk(player, {{"cmd", "ram-info"}}).value("items", json::array()))
        lengths.push_back(item.value("duration", int64_t{0}));
    return lengths;
}

// A file's probe is out once at a time: rows of it added while it is out
// must not be left without their length.
TEST(ClipFactsEndToEnd, EveryRowOfAFileAddedWhileItsProbeIsOutGetsItsLength) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = (dir / "clip.mp4").string();
    ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir / "home", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    const json add{{"cmd", "playlist-add"}, {"path", clip}};
    testsupport::AskAllOk(player, {add, add, add});
    std::vector<int64_t> lengths;
    const auto all_known = [&] {
        lengths = RowLengths(player);
        return lengths.size() == 3 && lengths[0] > 0 && lengths[1] == lengths[0] && lengths[2] == lengths[0];
    };
    EXPECT_TRUE(testsupport::WaitFor(all_known, 30s)) << testing::PrintToString(lengths) << "\n" << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
