// The tick's steps in the running player: the shown-clip watch, the frame end
// and the row switch find every step installed at start, and the decode scale
// in effect follows the proxy tier in force: a fixed tier's scale, and at the
// Essential level (where the tiers hide) the automatic scale of the clip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class TickStepsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe = testsupport::FFmpegRecipe(
            {"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
             testsupport::kSampleOut});
        ASSERT_TRUE(testsupport::CopySharedSample("short_test_clip.mp4", recipe, dir_ / "clip.mp4"));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
        player_ = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{(dir_ / "clip.mp4").string(), "--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    float ScaleInEffect() { return AskOk(*player_, {{"cmd", "status"}})["memory"]["smart"]["proxy_scale"].get<float>(); }

    bool WaitForScale(float scale) {
        return WaitFor([&] { return ScaleInEffect() == scale; }, 30s);
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(TickStepsEndToEnd, EveryStepOfTheTickIsInstalledAtStart) {
    const std::string log = player_->Log();
    for (const char* line : {"[MainLoop] Shown clips: every step is installed",
                             "[MainLoop] Frame end: every step is installed",
                             "[Switch] Row switch: every step is installed"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("steps not installed"), std::string::npos) << log;
}

TEST_F(TickStepsEndToEnd, TheDecodeScaleFollowsTheTierInForce) {
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 2}});
    ASSERT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();

    // The Essential level decodes at the automatic scale: a small clip in full.
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_TRUE(WaitForScale(1.0f)) << ScaleInEffect() << "\n" << player_->Log();

    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    EXPECT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();
}

}  // namespace
