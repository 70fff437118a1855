// A following seat that reaches the end of its range before the driver's next
// frame arrives waits there for half a second instead of wrapping by itself.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/session_clip_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// Runs two player processes joined in one session on the same clip, freezes the host with SIGSTOP
// so it sends nothing, and polls the guest's status until a hold has begun and ended. The waits
// during the freeze store their outcome, and the checks on them come after SIGCONT. The fixture
// adds only a suite name; dir_ and clip_ come from its base.
class SessionFollowHoldEndToEnd : public testsupport::SessionClipEndToEnd {};

json Playback(testsupport::PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["playback"]; }

TEST_F(SessionFollowHoldEndToEnd, AFollowerWaitsOnTheRangeEndWhileTheDriverIsSilent) {
    constexpr int kIn = 20, kOut = 50;
    testsupport::SessionSeat host = testsupport::OpenSessionSeat(dir_, "host", 0, clip_);
    testsupport::SessionSeat guest = testsupport::OpenSessionSeat(dir_, "guest", 360, clip_);
    for (testsupport::SessionSeat* seat : {&host, &guest}) AskOk(*seat->player, {{"cmd", "pause"}});
    const json created =
        AskOk(*host.player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    AskOk(*guest.player, {{"cmd", "session-join"},
                          {"address", created.value("link", "")},
                          {"password", created.value("password", "")},
                          {"user_name", "Guest"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(*guest.player, {{"cmd", "session-status"}})["participants"].size() == 2;
        },
        30s))
        << guest.player->Log();
    for (testsupport::SessionSeat* seat : {&host, &guest}) {
        AskOk(*seat->player, {{"cmd", "set-in"}, {"frame", kIn}});
        AskOk(*seat->player, {{"cmd", "set-out"}, {"frame", kOut}});
    }
    AskOk(*host.player, {{"cmd", "seek"}, {"frame", kIn}});
    AskOk(*host.player, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return Playback(*guest.player).value("state", "") == "playing"; }, 30s))
        << guest.player->Log();
    // The count starts at zero, so the single hold expected at the end belongs to the silence. A
    // missing field reads as -1 and fails.
    EXPECT_EQ(Playback(*guest.player)["follower_hold"].value("holds", -1), 0);

    // The driver falls silent mid-lap: the follower plays on by its own clock,
    // keeps the end frame up on the out point while it waits, and after half
    // a second loops on without the driver.
    ASSERT_TRUE(host.player->Signal(SIGSTOP));
    json playback;
    // Stored rather than asserted here: a failing ASSERT returns at once and would leave the host
    // stopped.
    const bool held = WaitFor(
        [&] {
            // Both conditions read one reply, so the hold and the frame belong to the same moment.
            playback = Playback(*guest.player);
            return playback["follower_hold"].value("holding", false) && playback.value("currentFrame", -1) == kOut;
        },
        30s);
    // Copied because the next wait overwrites playback.
    const json on_the_end = playback;
    // Without a hold the second wait is skipped, and the host resumes sooner.
    const bool went_on =
        held && WaitFor(
                    [&] {
                        playback = Playback(*guest.player);
                        const json hold = playback["follower_hold"];
                        // A frame below 50 shows the guest has wrapped, not merely been released
                        // on the out point. Missing fields read as still holding at kOut, so
                        // polling continues.
                        return !hold.value("holding", true) && playback.value("currentFrame", kOut) < kOut;
                    },
                    30s);
    ASSERT_TRUE(host.player->Signal(SIGCONT));
    ASSERT_TRUE(held) << playback.dump();
    EXPECT_EQ(on_the_end["follower_hold"].value("frame", -1), kOut);
    ASSERT_TRUE(went_on) << playback.dump();
    EXPECT_EQ(playback.value("state", ""), "playing") << playback.dump();
    const json hold = playback["follower_hold"];
    EXPECT_EQ(hold.value("holds", 0), 1) << playback.dump();
    // The defaults fall outside the bounds: a missing field gives 0.0 here and 1.0 below, and both
    // fail.
    EXPECT_GT(hold.value("held_seconds", 0.0), 0.3) << playback.dump();
    EXPECT_LT(hold.value("held_seconds", 1.0), 0.5) << playback.dump();

    for (testsupport::SessionSeat* seat : {&host, &guest}) {
        // The reply to quit goes unchecked; the exit code decides.
        seat->player->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(seat->player->WaitForExit(30s), std::optional<int>(0)) << seat->player->Log();
    }
}

}  // namespace
