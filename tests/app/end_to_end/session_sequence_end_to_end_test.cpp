// A guest who joins a session while the host shows an image sequence gets
// the same sequence on screen, as it would a movie.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// Adds nothing to the clip fixture; the empty class gives these tests a suite name of their own.
class SessionSequenceEndToEnd : public testsupport::SessionClipEndToEnd {};

// Reads the status anew on each call, so it can be polled while a clip is opening or a seek is
// under way.
json SequenceViewport(testsupport::PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["viewport"]; }

TEST_F(SessionSequenceEndToEnd, AGuestJoiningWhileTheHostShowsAnExrSequenceShowsIt) {
    // 24 half-float EXR frames of 200x100, a size the session clip does not have.
    const std::filesystem::path folder = dir_ / "plates";
    std::filesystem::create_directories(folder);
    // Only frame 1001 is made by oiiotool; frames 1002 to 1024 are copies, 23 of them. All frames
    // look alike, so this test can tell which sequence is shown but not which frame.
    const std::filesystem::path first = folder / "plate.1001.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "200x100", "3", "--fill:color=0.8,0.3,0.1", "200x100",
                                       "-d", "half", "-o", first.string()}),
              0);
    for (int number = 1002; number <= 1024; ++number)
        std::filesystem::copy_file(first, folder / ("plate." + std::to_string(number) + ".exr"));

    testsupport::SessionSeat host = testsupport::OpenSessionSeat(dir_, "host", 0, clip_);
    testsupport::SessionSeat guest = testsupport::OpenSessionSeat(dir_, "guest", 360, clip_);
    // Naming a single frame file is enough to open the sequence. The guest is never given this
    // path and starts with the session clip alone.
    AskOk(*host.player, {{"cmd", "open"}, {"path", first.string()}});
    AskOk(*host.player, {{"cmd", "pause"}});
    AskOk(*guest.player, {{"cmd", "pause"}});
    json seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            seen = SequenceViewport(*host.player);
            // A valid frame number is not enough, since the clip opened at the start has one too;
            // the sequence's width of 200 must also appear in the viewport's report.
            return seen.value("frame_a", -1) >= 0 && seen.dump().find("200") != std::string::npos;
        },
        60s))
        << seen.dump() << host.player->Log();

    const json created =
        AskOk(*host.player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    // The guest uses the link and password the host's answer carries, so this also covers that
    // what the host hands out is enough to join.
    AskOk(*guest.player, {{"cmd", "session-join"},
                          {"address", created.value("link", "")},
                          {"password", created.value("password", "")},
                          {"user_name", "Guest"}});
    // Copied before the next poll, which reuses the same variable for the guest's viewport.
    const json host_line = seen["info_line"];
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = SequenceViewport(*guest.player);
            return seen.value("frame_a", -1) >= 0 && seen["info_line"] == host_line;
        },
        30s))
        << "host: " << host_line.dump() << "\nguest: " << seen.dump() << guest.player->Log();
    for (testsupport::SessionSeat* seat : {&host, &guest}) {
        // The answer to "quit" is not checked; what counts is that the process ends within 30
        // seconds with exit code 0.
        seat->player->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(seat->player->WaitForExit(30s), std::optional<int>(0)) << seat->player->Log();
    }
}

// A guest joining while the host is paused inside a clip the guest has no row
// for: the clip arrives with the host's playlist and opens on the host's frame.
TEST_F(SessionSequenceEndToEnd, AGuestJoiningAPausedHostOpensTheShotOnTheHostsFrame) {
    const std::filesystem::path folder = dir_ / "paused";
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "plate.1001.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "160x80", "3", "--fill:color=0.2,0.5,0.9", "160x80",
                                       "-d", "float", "-o", first.string()}),
              0);
    // 29 copies and the first file give 30 frames, 1001 to 1030, so that frame 1020 lies well
    // inside the shot.
    for (int number = 1002; number <= 1030; ++number)
        std::filesystem::copy_file(first, folder / ("plate." + std::to_string(number) + ".exr"));

    testsupport::SessionSeat host = testsupport::OpenSessionSeat(dir_, "host", 0, clip_);
    testsupport::SessionSeat guest = testsupport::OpenSessionSeat(dir_, "guest", 360, clip_);
    AskOk(*host.player, {{"cmd", "open"}, {"path", first.string()}});
    AskOk(*host.player, {{"cmd", "pause"}});
    AskOk(*guest.player, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            // The seek is sent again on each try, because one that arrives before the sequence is
            // open may have no effect. The viewport counts from 0: 1020 - 1001 = 19.
            host.player->Ask({{"cmd", "seek"}, {"display_frame", 1020}}, 20s);
            return SequenceViewport(*host.player).value("frame_a", -1) == 19;
        },
        60s))
        << host.player->Log();

    // The session is created only once the host stands on frame 1020, so the guest has no earlier
    // position of this shot to pick up.
    const json created =
        AskOk(*host.player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    AskOk(*guest.player, {{"cmd", "session-join"},
                          {"address", created.value("link", "")},
                          {"password", created.value("password", "")},
                          {"user_name", "Guest"}});
    json playback;
    EXPECT_TRUE(WaitFor(
        [&] {
            const json status = AskOk(*guest.player, {{"cmd", "status"}});
            playback = status["playback"];
            // Both values come from one status answer: the frame number of the playback and the
            // picture in the viewport must agree. A guest that opened the shot at its start would
            // report 1001 and 0 and fail.
            return playback.value("displayFrame", 0) == 1020 && status["viewport"].value("frame_a", -1) == 19;
        },
        30s))
        << playback.dump() << guest.player->Log();
    for (testsupport::SessionSeat* seat : {&host, &guest}) {
        seat->player->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(seat->player->WaitForExit(30s), std::optional<int>(0)) << seat->player->Log();
    }
}

}  // namespace
