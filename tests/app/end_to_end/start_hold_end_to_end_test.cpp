// A movie held whole in RAM when the decode scale changes. At the start of
// playback the frames in RAM are at the old scale and the new ones are not
// there yet, so the playhead waits on the frame it starts from (its second,
// while most frames are still at the old scale) instead of starting on frames
// that are about to be replaced. While playing,
// the frames at the new scale wait beside the old ones and replace them only
// once those playback meets next are all there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "tests/support/machine_load.h"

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

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The frames of `path` the cache holds (staged ones too) at `scale`; the
// cache names clips by their path in lower case.
int FramesAtScale(const json& ram, const std::string& path, double scale) {
    int frames = 0;
    for (const json& group : ram["breakdown"])
        if (Lowered(group.value("clip_id", "")) == Lowered(path) && std::abs(group.value("scale", 0.0) - scale) < 0.01)
            frames += group.value("frames", 0);
    return frames;
}

// A 1280x720 intra-only movie of 120 frames, open in a player.
struct HeldMovie {
    testsupport::TempDir dir;
    std::string movie = (dir / "intra.mov").string();
    uint16_t port = testsupport::PickFreeLoopbackPort();
    std::unique_ptr<testsupport::PlayerProcess> player;

    HeldMovie() {
        const int made =
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=size=1280x720:rate=24:duration=5", "-c:v", "mjpeg", "-q:v", "5", movie});
        if (made == 0)
            player = std::make_unique<testsupport::PlayerProcess>(
                dir.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port), movie},
                std::vector<std::string>{testsupport::kWholeClipFillBudget});
    }
};

// The whole movie in RAM at full size, paused on its first frame.
void HoldWholeAtFullSize(HeldMovie& held) {
    testsupport::PlayerProcess& player = *held.player;
    ASSERT_TRUE(player.Connect(held.port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 0}}).value("status", "") == "ok";
        },
        30s));
    std::string fill;
    ASSERT_TRUE(WaitFor([&] { return (fill = FillState(player, held.movie)) == "complete at this proxy scale"; }, 60s))
        << held.movie << ": " << fill;
}

TEST(StartHoldEndToEnd, PlayRightAfterTheDecodeScaleChangedWaitsOnItsFirstFrame) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    HeldMovie clip;
    ASSERT_TRUE(clip.player) << "ffmpeg could not make the movie";
    HoldWholeAtFullSize(clip);
    if (HasFatalFailure()) return;
    testsupport::PlayerProcess& player = *clip.player;
    const int first = CurrentFrame(player);

    // Half size asked, and play at once: both in one go, so the player takes
    // them in the same turn. Asked one after the other, the movie's reader
    // could store the first frames at half size before the play arrived (a
    // slow interface frame between the two is enough), and the start would
    // rightly not wait for frames already there.
    const auto asked = std::chrono::steady_clock::now();
    testsupport::AskAllOk(player, {{{"cmd", "set-proxy"}, {"proxy_idx", 1}}, {{"cmd", "play"}}});
    // Asked back to back, so the frames are counted right after the playhead
    // is first seen off its first frame.
    std::chrono::steady_clock::duration held{};
    json ram;
    bool left = false;
    for (const auto until = asked + 20s; !left && std::chrono::steady_clock::now() < until;) {
        left = CurrentFrame(player) != first;
        held = std::chrono::steady_clock::now() - asked;
        if (left) ram = AskOk(player, {{"cmd", "ram-info"}});
    }
    ASSERT_TRUE(left) << player.Log();
    // The hold waits without looking at the cache while the old size holds
    // most of the clip's frames; once a quick fill brought most of them at
    // half size, the frames ahead decide, and they may be there well within
    // the second. The half-size frames only grow in number, so counted after
    // the playhead left they hold most of the clip if they did when it left.
    // Without the hold the playhead leaves at once, long before that.
    const int full = FramesAtScale(ram, clip.movie, 1.0), half = FramesAtScale(ram, clip.movie, 0.5);
    if (full >= half)
        EXPECT_GE(held, 900ms) << "the playhead left its first frame after "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(held).count() << " ms, with "
                               << full << " frames at full size and " << half << " at half size\n"
                               << player.Log();
    AskOk(player, {{"cmd", "pause"}});

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The frames at half size wait beside the full-size ones while playing, and
// replace them only once the twelve frames ahead of the playhead are all
// there: the full-size frames go a dozen or more at once, never one by one.
TEST(ScaleSwitchEndToEnd, HalfSizeFramesAskedWhilePlayingReplaceTheFullSizeOnesADozenAtOnce) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    HeldMovie clip;
    ASSERT_TRUE(clip.player) << "ffmpeg could not make the movie";
    HoldWholeAtFullSize(clip);
    if (HasFatalFailure()) return;
    testsupport::PlayerProcess& player = *clip.player;
    int whole = FramesAtScale(AskOk(player, {{"cmd", "ram-info"}}), clip.movie, 1.0);
    ASSERT_GE(whole, 100);

    AskOk(player, {{"cmd", "play"}});
    const int first = CurrentFrame(player);
    ASSERT_TRUE(WaitFor([&] { return CurrentFrame(player) != first; }, 20s)) << player.Log();
    AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 1}});
    int full = whole;
    int half = 0;
    int most_half_beside_whole = 0;  // half-size frames seen while every full-size one was still held
    // Asked back to back: each answer is a tick apart, so a switch frame by
    // frame would show. Full-size frames asked before the switch may still
    // land after it: the switch is counted from the most ever held.
    const auto deadline = testsupport::DeadlineAfter(30s);
    while (full >= whole && std::chrono::steady_clock::now() < deadline) {
        const json ram = AskOk(player, {{"cmd", "ram-info"}});
        full = FramesAtScale(ram, clip.movie, 1.0);
        half = FramesAtScale(ram, clip.movie, 0.5);
        if (full >= whole) {
            whole = full;
            most_half_beside_whole = std::max(most_half_beside_whole, half);
        }
    }
    ASSERT_LT(full, whole) << "no full-size frame was replaced; " << half << " at half size. " << player.Log();
    EXPECT_LE(full, whole - 12) << "the first switch replaced " << whole - full << " frames; " << half
                                << " at half size, " << most_half_beside_whole << " seen staged";
    AskOk(player, {{"cmd", "pause"}});

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// On Auto the clip is decoded at the size that fits the monitor showing the
// window: a 2560 x 1440 movie on the 1280 x 720 screen at half size, where
// the 1920 x 1080 assumed before any monitor is known would keep it whole.
TEST(DisplayBoxEndToEnd, AnAutoTierClipIsDecodedToFitTheMonitorThatShowsIt) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string movie = (dir / "wide.mov").string();
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=2560x1440:rate=24:duration=1", "-c:v", "mjpeg", "-q:v", "8", movie}),
        0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port), movie});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    // On a monitor of the assumed size the two answers are the same, and the
    // case cannot tell the monitor was read.
    const json work_area = AskOk(player, {{"cmd", "status"}})["window"]["work_area"];
    if (work_area.is_array() && work_area[2].get<int>() >= 1920)
        SKIP_BY_DESIGN() << "the monitor is the size assumed before one is known";
    AskOk(player, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 4}}).value("status", "") == "ok";
        },
        30s));
    json ram;
    EXPECT_TRUE(WaitFor(
        [&] {
            return FramesAtScale(ram = AskOk(player, {{"cmd", "ram-info"}}), movie, 0.5) > 0;
        },
        30s))
        << ram.value("breakdown", json()).dump();
    EXPECT_EQ(FramesAtScale(ram, movie, 1.0), 0) << ram.value("breakdown", json()).dump();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
