#pragma once
// A fixture for the suites that host sessions: skipped without a display or
// a private network (the session server's port is fixed), with a private
// folder and the ten-second session clip copied into it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace testsupport {

// The ten-second session clip, made once per build (encoding it took a
// second of every case), copied to `clip`.
inline bool CopySessionClip(const std::filesystem::path& clip) {
    return CopySharedSample("session_clip.mp4",
                            FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=24:duration=10", "-pix_fmt",
                                          "yuv420p", kSampleOut}),
                            clip);
}

class SessionClipEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::string refusal = EnterPrivateNetwork();
        if (!refusal.empty())
            SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
        clip_ = dir_ / "clip.mp4";
        ASSERT_TRUE(CopySessionClip(clip_));
    }

    TempDir dir_;
    std::filesystem::path clip_;
};

// A seat of a two-player session on one display: each player has a half of
// the display's height, so the whole width of its session bar shows and the
// real pointer and keyboard reach it there.
struct SessionSeat {
    std::unique_ptr<PlayerProcess> player;
    int window_y = 0;
};

// `environment` adds variables to the player's (a PATH with stand-in programs).
inline SessionSeat OpenSessionSeat(const TempDir& dir, const std::string& name, int window_y,
                                   const std::filesystem::path& clip, std::vector<std::string> environment = {}) {
    using namespace std::chrono_literals;
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    const nlohmann::json settings{
        {"window",
         {{"x", 0}, {"y", window_y}, {"w", 1280}, {"h", 350}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}};
    WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
    const uint16_t port = PickFreeLoopbackPort();
    environment.push_back("SDL_AUDIODRIVER=dummy");
    SessionSeat seat{
        std::make_unique<PlayerProcess>(
            home, std::vector<std::string>{"--ipc-port", std::to_string(port), clip.string()}, environment),
        window_y};
    EXPECT_TRUE(seat.player->Connect(port, 60s)) << seat.player->Log();
    return seat;
}

}  // namespace testsupport
