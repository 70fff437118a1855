// A new user's player under the test display: Ctrl with the arrow keys jumps
// between the frames that hold drawings and the in and out points, and
// "status" reports the interface build times and the keep plan's counters;
// on a single picture the arrow keys step to the neighbouring row.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace markjumps {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// A line across the picture, on the frame it is stored under.
json Line() {
    return {{"points", {{{"x", 0.1}, {"y", 0.5}}, {{"x", 0.9}, {"y", 0.5}}}},
            {"color", {1.0, 0.0, 0.0, 1.0}},
            {"size", 10},
            {"type", 0}};
}

class MarkJumpsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(testsupport::CopyGreyTestClip(dir_ / "grey.mp4"));
        // Drawings on frames 3 and 8, and an empty drawings list on frame 6.
        const json playlist = {{"current_idx", 0},
                               {"playlist",
                                {{{"path", (dir_ / "grey.mp4").string()},
                                  {"is_video", true},
                                  {"annotations",
                                   {{"3", {{"strokes", {Line()}}}},
                                    {"6", {{"strokes", json::array()}}},
                                    {"8", {{"strokes", {Line()}}}}}}}}}};
        std::ofstream(dir_ / "marked.qjl") << playlist.dump();
    }

    int32_t Frame(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["playback"].value("currentFrame", -1);
    }

    // A quick tap, as a user's finger gives it: the player holds a tap down
    // for the one frame that reads it. Holding the key across drawn frames
    // would make a slow frame on a busy machine count as a held key that repeats.
    void Press(const std::string& chord) { ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", chord}), 0); }

    testsupport::TempDir dir_;
};

TEST_F(MarkJumpsEndToEnd, CtrlArrowsVisitDrawnFramesAndTheInAndOutPoints) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "marked.qjl").string()}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["viewport"].value("frame_a", -1) >= 0;
        },
        60s))
        << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "set-in"}, {"frame", 5}});
    AskOk(player, {{"cmd", "set-out"}, {"frame", 10}});
    AskOk(player, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor([&] { return Frame(player) == 0; }, 20s));
    // The keys go to the window under the pointer.
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    testsupport::RunProgram(
        {"xdotool", "mousemove", std::to_string(window->x + window->w / 2), std::to_string(window->y + window->h / 3)});

    for (const int32_t expected : {3, 5, 8, 10, 10}) {
        Press("ctrl+Right");
        EXPECT_TRUE(WaitFor([&] { return Frame(player) == expected; }, 20s))
            << "Ctrl+Right toward " << expected << ", at " << Frame(player);
    }
    Press("ctrl+Left");
    EXPECT_TRUE(WaitFor([&] { return Frame(player) == 8; }, 20s)) << "Ctrl+Left, at " << Frame(player);

    // The build times of the interface frames drawn so far, and the keep plan's counters.
    const json status = AskOk(player, {{"cmd", "status"}});
    const json ui_ms = status["redraw"]["ui_ms"];
    EXPECT_GT(ui_ms.value("count", 0), 10) << ui_ms.dump();
    EXPECT_GT(ui_ms.value("recent_max", 0.0), 0.0) << ui_ms.dump();
    const json rows_turn = status["playback"]["rows_turn"];
    EXPECT_GE(rows_turn.value("builds", 0), 1) << rows_turn.dump();
    EXPECT_TRUE(rows_turn.contains("asked")) << rows_turn.dump();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A single picture has no frame to step to: the arrow keys open the
// neighbouring row, and wrap at the end of the playlist.
TEST_F(MarkJumpsEndToEnd, ArrowsOnAStillPictureOpenTheNeighbouringRow) {
    for (const char* name : {"one.png", "two.png"})
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=0x404040:s=64x48", "-frames:v", "1", (dir_ / name).string()}),
                  0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(
        dir_.Path(), {(dir_ / "one.png").string(), (dir_ / "two.png").string(), "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const auto row = [&] { return AskOk(player, {{"cmd", "status"}})["playback"].value("currentPlaylistIdx", -1); };
    const auto shown = [&] { return AskOk(player, {{"cmd", "status"}})["viewport"].value("frame_a", -1) >= 0; };
    ASSERT_TRUE(WaitFor([&] { return row() == 0 && shown(); }, 60s)) << player.Log();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    testsupport::RunProgram(
        {"xdotool", "mousemove", std::to_string(window->x + window->w / 2), std::to_string(window->y + window->h / 3)});

    Press("Right");
    EXPECT_TRUE(WaitFor([&] { return row() == 1 && shown(); }, 20s)) << "Right, at row " << row();
    Press("Right");
    EXPECT_TRUE(WaitFor([&] { return row() == 0; }, 20s)) << "Right wraps, at row " << row();
    Press("Left");
    EXPECT_TRUE(WaitFor([&] { return row() == 1; }, 20s)) << "Left wraps back, at row " << row();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace markjumps
