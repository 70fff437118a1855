// The View menu's "Show Audio Track" in the running player: it takes both
// tracks' audio rows off the timeline and brings them back, as a person
// choosing it from the menu bar would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Asks for a fresh status each time it is called. A path that is not there gives the null default,
// which is not an object, so a row that is gone reads as false. Only track a's row is looked at.
bool AudioRowDrawn(PlayerProcess& player) {
    const json status = testsupport::AskOk(player, {{"cmd", "status"}});
    return status.value("/timeline_ui/tracks/a/audio_row"_json_pointer, json()).is_object();
}

TEST(ViewMenuEndToEnd, ShowAudioTrackTakesTheAudioRowOffAndBack) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    const std::string movie = (dir.Path() / "tone.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v",      "error",     "-y",
                                       "-f",     "lavfi",   "-i",        "testsrc2=size=160x90:rate=24:duration=2",
                                       "-f",     "lavfi",   "-i",        "sine=frequency=440:duration=2",
                                       "-c:v",   "libx264", "-pix_fmt",  "yuv420p",
                                       "-c:a",   "aac",     "-shortest", movie}),
              0);
    // Declared ahead of the player, so the variable is set when the player starts and outlives it.
    testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {movie, "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});
    // The row has to be seen first: otherwise the wait for its absence below could pass before the
    // timeline had drawn it at all.
    ASSERT_TRUE(WaitFor([&] { return AudioRowDrawn(player); }, 30s)) << "the clip's audio row never showed";

    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(player, "View", "Audio"));
    // A row that stays is recorded without ending the test, so the second choice and the quit
    // still run.
    EXPECT_TRUE(WaitFor([&] { return !AudioRowDrawn(player); }, 20s)) << "the audio row stayed";

    // The same entry is chosen again, since one menu entry switches the row both ways.
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(player, "View", "Audio"));
    EXPECT_TRUE(WaitFor([&] { return AudioRowDrawn(player); }, 20s)) << "the audio row did not come back";

    testsupport::AskOk(player, {{"cmd", "quit"}});
    // Both a timeout, which gives no value, and an exit code other than 0 fail here.
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
