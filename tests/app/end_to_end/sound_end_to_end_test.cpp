// The sound device of the running player, on SDL's dummy driver: it stops
// once nothing has needed it for a while and starts again when playback does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::PlayerProcess;

// Waits until the log holds `text` after `from`; the position past it, or
// npos. An idle player sleeps until something happens, so each look is
// preceded by a command that changes nothing.
std::size_t WaitForLogLine(PlayerProcess& player, const std::string& text, std::size_t from) {
    for (int attempt = 0; attempt < 150; ++attempt, std::this_thread::sleep_for(200ms)) {
        player.Ask({{"cmd", "step-frame"}, {"delta", 0}}, 20s);
        const std::size_t found = player.Log().find(text, from);
        if (found != std::string::npos) return found + text.size();
    }
    return std::string::npos;
}

// A player on SDL's dummy sound driver with a clip with sound beside it; the
// clip is given at launch (which plays it) or opened later (which does not).
class SoundEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=160x90:rate=24:duration=6", "-f", "lavfi", "-i",
                                           "sine=frequency=440:duration=6", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                           "-c:a", "aac", "-shortest", movie_}),
                  0);
    }

    // False (the test skipped) when the dummy device cannot be opened here.
    bool Start(bool launch_with_clip) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port)};
        if (launch_with_clip) arguments.insert(arguments.begin(), movie_);
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), arguments);
        EXPECT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        return player_->Log().find("ma_device_init FAILED") == std::string::npos;
    }

    void Quit() {
        ASSERT_TRUE(player_->Ask({{"cmd", "quit"}}, 20s));
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    testsupport::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    testsupport::TempDir dir_;
    const std::string movie_ = (dir_ / "tone.mp4").string();
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(SoundEndToEnd, TheDeviceStopsWhenIdleAndStartsAgainToPlay) {
    if (!Start(true)) GTEST_SKIP() << "no dummy sound device";
    PlayerProcess& player = *player_;
    // The launch starts playing once the clip is on screen; then it pauses.
    bool moved = false;
    for (int attempt = 0; attempt < 20 && !moved; ++attempt)
        for (const auto& line : player.TakeEvents(500ms)) moved |= line.value.value("event", "") == "frame_changed";
    ASSERT_TRUE(moved) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "pause"}}, 20s));
    const std::size_t stopped = WaitForLogLine(player, "[Audio] device stopped: not needed for 3 s", 0);
    ASSERT_NE(stopped, std::string::npos) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "play"}}, 20s));
    EXPECT_NE(WaitForLogLine(player, "[Audio] device started again (", stopped), std::string::npos) << player.Log();
    Quit();
}

// A clip with sound opened and never played: the device that runs since the
// start is not needed, so it stops 3 s after the start.
TEST_F(SoundEndToEnd, TheDeviceStopsBeforeAnythingEverPlayed) {
    if (!Start(false)) GTEST_SKIP() << "no dummy sound device";
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Ask({{"cmd", "open"}, {"path", movie_}}, 20s));
    EXPECT_NE(WaitForLogLine(player, "[Audio] device stopped: not needed for 3 s", 0), std::string::npos)
        << player.Log();
    EXPECT_EQ(player.Log().find("[Audio] device started again"), std::string::npos) << player.Log();
    Quit();
}

}  // namespace
