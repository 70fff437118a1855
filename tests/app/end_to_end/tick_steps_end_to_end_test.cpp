// The tick's steps in the running player: the decode scale in effect follows
// the proxy tier in force: a fixed tier's scale, and at the Essential level
// (where the tiers hide) the automatic scale of the clip; a drop to a
// smaller tier keeps the frames cached at the old scale until the room is
// needed, and "status" counts them; a sequence's frames are decoded at the
// tier's scale too, not only a movie's.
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
    // The cached frames of clips whose key names `needle`; with a scale, only
    // those decoded at it.
    static int CachedFramesOf(const std::string& needle, float scale = 0.0f) {
        int frames = 0;
        for (const nlohmann::json& group :
             AskOk(*player_, {{"cmd", "ram-info"}}).value("breakdown", nlohmann::json::array()))
            if (group.value("clip_id", "").find(needle) != std::string::npos &&
                (scale == 0.0f || group.value("scale", 0.0f) == scale))
                frames += group.value("frames", 0);
        return frames;
    }
    // Opens `first` paused at the Complete level, on `tier`; true once `scale` is in effect.
    static bool OpenPausedOnTier(const std::string& first, int tier, float scale) {
        AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
        AskOk(*player_, {{"cmd", "open"}, {"path", first}});
        AskOk(*player_, {{"cmd", "pause"}});
        AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", tier}});
        return WaitForScale(scale);
    }
    // Twelve frames of one 640 x 360 picture named `name`.1001.exr on; gives the first.
    static std::string TwelveFrameSequence(const std::string& name) {
        const std::filesystem::path folder = Dir() / name;
        std::filesystem::create_directories(folder);
        const std::filesystem::path first = folder / (name + ".1001.exr");
        EXPECT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "checker:width=32:height=32", "640x360", "3", "-d",
                                           "half", "-o", first.string()}),
                  0);
        for (int frame = 1002; frame <= 1012; ++frame)
            std::filesystem::create_hard_link(first, folder / (name + "." + std::to_string(frame) + ".exr"));
        return first.string();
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

TEST_F(TickStepsEndToEnd, ASequenceOnAFixedTierIsDecodedAndShownAtThatTiersScale) {
    ASSERT_TRUE(OpenPausedOnTier(TwelveFrameSequence("halves"), 1, 0.5f)) << ScaleInEffect();
    // Playing takes only frames of the tier in force: the twelve cached at
    // full size on opening are decoded again at half.
    AskOk(*player_, {{"cmd", "play"}});
    EXPECT_TRUE(WaitFor([] { return CachedFramesOf("halves.", 0.5f) >= 1; }, 30s))
        << AskOk(*player_, {{"cmd", "ram-info"}}).dump();
    EXPECT_TRUE(WaitFor([] { return Status()["memory"]["smart"].value("shown_frame_scale", -1.0f) == 0.5f; }, 30s))
        << Status()["memory"]["smart"].dump();
    AskOk(*player_, {{"cmd", "pause"}});
}

TEST_F(TickStepsEndToEnd, ADropToASmallerTierKeepsTheSequencesCachedFramesAndCountsThem) {
    ASSERT_TRUE(OpenPausedOnTier(TwelveFrameSequence("tier"), 0, 1.0f)) << ScaleInEffect();
    ASSERT_TRUE(WaitFor([] { return CachedFramesOf("tier.") >= 12; }, 60s)) << CachedFramesOf("tier.");
    const uint64_t kept_before = OldTierKept();

    AskOk(*player_, {{"cmd", "set-proxy"}, {"proxy_idx", 2}});
    ASSERT_TRUE(WaitForScale(0.25f)) << ScaleInEffect();
    // Nothing needs the room: the twelve full-size frames stay, counted as kept,
    // but for any the playhead had read again at the new tier before the count
    // (a busy machine lets the decode-ahead come first), which is no drop either.
    const auto kept_or_read_again = [&] {
        return OldTierKept() - kept_before + static_cast<uint64_t>(CachedFramesOf("tier.", 0.25f));
    };
    EXPECT_TRUE(WaitFor([&] { return kept_or_read_again() >= 12; }, 20s)) << kept_or_read_again();
    EXPECT_EQ(Status().value("/playlist_playback/old_tier/dropped_frames"_json_pointer, uint64_t{1}), 0u);
}

}  // namespace
