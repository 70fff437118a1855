// The tick's steps in the running player: the decode scale in effect follows
// the proxy tier in force: a fixed tier's scale, and at the Essential level
// (where the tiers hide) the automatic scale of the clip; a drop to a
// smaller tier keeps the frames cached at the old scale until the room is
// needed, and "status" counts them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace {

using namespace std::chrono_literals;
using testsupport::AskOk;
using testsupport::WaitFor;

class TickStepsEndToEnd : public testsupport::SuitePlayerTest<TickStepsEndToEnd> {
protected:
    static float ScaleInEffect() { return Status()["memory"]["smart"].value("proxy_scale", -1.0f); }
    static bool WaitForScale(float scale) {
        return WaitFor([&] { return ScaleInEffect() == scale; }, 30s);
    }
    static uint64_t OldTierKept() {
        return Status().value("/playlist_playback/old_tier/kept_frames"_json_pointer, uint64_t{0});
    }
    // The cached frames of clips whose key names `needle`.
    static int CachedFramesOf(const std::string& needle) {
        int frames = 0;
        for (const nlohmann::json& group :
             AskOk(*player_, {{"cmd", "ram-info"}}).value("breakdown", nlohmann::json::array()))
            if (group.value("clip_id", "").find(needle) != std::string::npos) frames += group.value("frames", 0);
        return frames;
    }
};

TEST_F(TickStepsEndToEnd, TheDecodeScaleFollowsTheTierInForce) {
    ASSERT_TRUE(testsupport::CopyShortTestClip(Dir() / "clip.mp4"));
    AskOk(*player_, {{"cmd", "open"}, {"path", (Dir() / "clip.mp4").string()}});
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    ASSERT_TRUE(WaitFor(
        [] {
            return AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 2}}).value("status", "") == "ok";
        },
        30s));
    ASSERT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();

    // The Essential level decodes at the automatic scale: a small clip in full.
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_TRUE(WaitForScale(1.0f)) << ScaleInEffect() << "\n" << player_->Log();

    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    EXPECT_TRUE(WaitForScale(0.25f)) << ScaleInEffect() << "\n" << player_->Log();
}

TEST_F(TickStepsEndToEnd, ADropToASmallerTierKeepsTheSequencesCachedFramesAndCountsThem) {
    const std::filesystem::path folder = Dir() / "tiers";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "checker:width=32:height=32", "640x360", "3", "-d",
                                       "half", "-o", (folder / "tier.1001.exr").string()}),
              0);
    for (int frame = 1002; frame <= 1012; ++frame)
        std::filesystem::create_hard_link(folder / "tier.1001.exr",
                                          folder / ("tier." + std::to_string(frame) + ".exr"));
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    AskOk(*player_, {{"cmd", "open"}, {"path", (folder / "tier.1001.exr").string()}});
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 0}});
    ASSERT_TRUE(WaitForScale(1.0f)) << ScaleInEffect();
    ASSERT_TRUE(WaitFor([] { return CachedFramesOf("tier.") >= 12; }, 60s)) << CachedFramesOf("tier.");
    const uint64_t kept_before = OldTierKept();

    AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 2}});
    ASSERT_TRUE(WaitForScale(0.25f)) << ScaleInEffect();
    // Nothing needs the room: the twelve full-size frames stay, counted as kept.
    EXPECT_TRUE(WaitFor([&] { return OldTierKept() >= kept_before + 12; }, 20s)) << OldTierKept() - kept_before;
    EXPECT_EQ(Status().value("/playlist_playback/old_tier/dropped_frames"_json_pointer, uint64_t{1}), 0u);
}

}  // namespace
