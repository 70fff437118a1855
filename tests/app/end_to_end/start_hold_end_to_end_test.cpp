// The start of playback of a movie held whole in RAM: when the decode scale
// has just changed, the frames in RAM are at the old scale and the new ones
// are not there yet, so the playhead waits its second on the frame it starts
// from instead of starting on frames that are about to be replaced. The
// frames are large enough that most of them are still at the old scale
// when the second is up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

int CurrentFrame(testsupport::PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}})["playback"].value("currentFrame", -1);
}

std::string FillState(testsupport::PlayerProcess& player, const std::string& path) {
    const json ram = AskOk(player, {{"cmd", "ram-info"}});
    for (const json& item : ram["items"])
        if (item.value("path", "") == path) return item.value("fill_state", "");
    return {};
}

TEST(StartHoldEndToEnd, PlayRightAfterTheDecodeScaleChangedWaitsASecondOnItsFirstFrame) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string movie = (dir / "intra.mov").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=1280x720:rate=24:duration=5", "-c:v", "mjpeg", "-q:v", "5", movie}),
              0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port), movie});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    // The whole movie in RAM at full size, paused on its first frame.
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor([&] { return AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 0}}).value("status", "") == "ok"; },
                        30s));
    std::string fill;
    ASSERT_TRUE(WaitFor([&] { return (fill = FillState(player, movie)) == "complete at this proxy scale"; }, 60s))
        << movie << ": " << fill;
    const int first = CurrentFrame(player);

    // Half size asked, and play at once.
    AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 1}});
    const auto asked = std::chrono::steady_clock::now();
    AskOk(player, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return CurrentFrame(player) != first; }, 20s)) << player.Log();
    const auto held = std::chrono::steady_clock::now() - asked;
    EXPECT_GE(held, 900ms) << "the playhead left its first frame after "
                           << std::chrono::duration_cast<std::chrono::milliseconds>(held).count() << " ms";
    AskOk(player, {{"cmd", "pause"}});

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
