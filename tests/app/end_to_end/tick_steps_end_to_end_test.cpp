// The tick's steps in the running player: the decode scale in effect follows
// the proxy tier in force: a fixed tier's scale, and at the Essential level
// (where the tiers hide) the automatic scale of the clip.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/shared_sample.h"

namespace {

using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::WaitFor;

class TickStepsEndToEnd : public testsupport::SuitePlayerTest<TickStepsEndToEnd> {
protected:
    static float ScaleInEffect() { return Status()["memory"]["smart"].value("proxy_scale", -1.0f); }
    static bool WaitForScale(float scale) { return WaitFor([&] { return ScaleInEffect() == scale; }, 30s); }
};

TEST_F(TickStepsEndToEnd, TheDecodeScaleFollowsTheTierInForce) {
    ASSERT_TRUE(testsupport::CopyShortTestClip(Dir() / "clip.mp4"));
    AskOk(*player_, {{"cmd", "open"}, {"path", (Dir() / "clip.mp4").string()}});
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    ASSERT_TRUE(WaitFor([] { return AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 2}}).value("status", "") == "ok"; }, 30s));
    ASSERT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();

    // The Essential level decodes at the automatic scale: a small clip in full.
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_TRUE(WaitForScale(1.0f)) << ScaleInEffect() << "\n" << player_->Log();

    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    EXPECT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();
}

}  // namespace
