// The picture answers the pointer in the running player: a click plays and
// pauses, a drag scrubs, a double-click goes full screen and back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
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

bool PointerTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

class ViewportPointerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=s=320x240:r=24", "-frames:v", "240", "-pix_fmt", "yuv420p",
                                           (dir_ / "bars.mp4").string()}),
                  0);
    }

    json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

    // Waits for the 4:3 picture and learns where it lies on the display.
    void AwaitPicture(PlayerProcess& player) {
        ASSERT_TRUE(WaitFor(
            [&] {
                const json rect = Status(player)["viewport"]["picture_rect"];
                if (!rect.is_array() || rect.size() != 4 || rect[2].get<double>() < 100.0) return false;
                if (std::fabs(rect[2].get<double>() * 3.0 - rect[3].get<double>() * 4.0) > 8.0) return false;
                rect_ = {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
                return true;
            },
            60s))
            << player.Log();
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        corner_ = {window->x, window->y};
    }

    std::array<std::string, 2> At(double u, double v) const {
        return {std::to_string(corner_[0] + static_cast<int>(std::lround(rect_[0] + u * rect_[2]))),
                std::to_string(corner_[1] + static_cast<int>(std::lround(rect_[1] + v * rect_[3])))};
    }

    void MoveTo(PlayerProcess& player, double u, double v) {
        const auto at = At(u, v);
        ASSERT_TRUE(PointerTool({"mousemove", at[0], at[1]}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    }

    bool Playing(PlayerProcess& player) { return Status(player)["playback"]["state"] == "playing"; }
    int Frame(PlayerProcess& player) { return Status(player)["playback"]["currentFrame"].get<int>(); }
    bool FullScreen(PlayerProcess& player) { return Status(player)["viewport"].value("fullscreen", false); }

    testsupport::TempDir dir_;
    std::array<double, 4> rect_{};
    std::array<int, 2> corner_{};
};

TEST_F(ViewportPointerEndToEnd, ClickPlaysDragScrubsDoubleClickGoesFullScreen) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), json{{"double_click_fullscreen", true}});
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    ASSERT_FALSE(Playing(*player));

    MoveTo(*player, 0.5, 0.4);
    ASSERT_TRUE(PointerTool({"click", "1"}));
    // Played on for half a second: the next click is not the second of a double-click.
    EXPECT_TRUE(WaitFor([&] { return Playing(*player) && Frame(*player) >= 12; }, 20s)) << "a click on the picture plays";
    ASSERT_TRUE(PointerTool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !Playing(*player); }, 20s)) << "a second click pauses";

    AskOk(*player, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*player) == 0; }, 20s));
    MoveTo(*player, 0.2, 0.4);
    ASSERT_TRUE(PointerTool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    for (double u = 0.3; u <= 0.81; u += 0.1) MoveTo(*player, u, 0.4);
    int scrubbed = 0;
    EXPECT_TRUE(WaitFor([&] { return (scrubbed = Frame(*player)) > 20; }, 20s)) << "the drag scrubs: " << scrubbed;
    ASSERT_TRUE(PointerTool({"mouseup", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(Playing(*player)) << "the drag's release does not play";

    ASSERT_TRUE(PointerTool({"click", "--repeat", "2", "--delay", "120", "1"}));
    EXPECT_TRUE(WaitFor([&] { return FullScreen(*player); }, 20s)) << "a double-click goes full screen";
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(Playing(*player)) << "the pair of clicks leaves playback as it was";
    AwaitPicture(*player);
    MoveTo(*player, 0.5, 0.5);
    ASSERT_TRUE(PointerTool({"click", "--repeat", "2", "--delay", "120", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !FullScreen(*player); }, 20s)) << "a second double-click comes back";

    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

}  // namespace
