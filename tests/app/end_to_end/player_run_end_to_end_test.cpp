// The player's whole run against a fresh or an inherited profile, under the
// test display: what the start makes of the profile, and the close's order
// as its log tells it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/build_version.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// The lines of the close phases and steps, in the order they appear in the log.
std::vector<std::string> CloseLinesOf(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // What stands before the marker is cut off, so the comparison does not depend on it: "12
        // [Close] removing the wake" is kept as "[Close] removing the wake".
        const size_t at = line.find("[Close] ");
        if (at == std::string::npos) continue;
        const std::string text = line.substr(at);
        // The timed lines (" ... N ms") and slow joins are not the order's.
        if (!text.ends_with(" ms") && !text.starts_with("[Close] slow:")) lines.push_back(text);
    }
    return lines;
}

// Each test has its own folder and port. The player is started with dir_ as its home and the tests
// look for its profile beneath it, so a test that needs an inherited profile lays it down there
// before RunOnce.
class PlayerRunEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    // Starts the player, lets `during` drive it, then quits it: the close
    // must end the process with status 0.
    template <typename During>
    void RunOnce(const std::vector<std::string>& files, During during) {
        std::vector<std::string> arguments = files;
        arguments.insert(arguments.end(), {"--ipc-port", std::to_string(port_)});
        // The player lives only inside this call: what a test reads from the profile afterwards
        // was left by a run that was told to quit and waited for. A failed ASSERT here leaves
        // RunOnce but not the test that called it.
        PlayerProcess player(dir_.Path(), arguments);
        ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
        during(player);
        AskOk(player, {{"cmd", "quit"}});
        // Compared as an optional, so a result without a value fails just as a nonzero status
        // does.
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    std::filesystem::path Profile(const std::string& name = "") const {
        return dir_ / "profile" / "DovraneReview" / name;
    }
    // Text that does not parse gives a discarded value instead of an exception; is_object() is
    // then false, which the damaged settings test relies on.
    json Settings() const { return json::parse(ReadWholeFile(Profile("session_config.json")), nullptr, false); }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
};

TEST_F(PlayerRunEndToEnd, AFirstRunMakesItsProfileAndClosesInOrderWithTheFrameOfItsLastTick) {
    // 3 seconds at 24 frames a second make 72 frames, 0 to 71, so the seek to 42 below lands
    // inside the clip.
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=3", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", "-g", "24", testsupport::kSampleOut});
    ASSERT_TRUE(testsupport::CopySharedSample("kept_runs_clip.mp4", recipe, dir_ / "Shot.mp4"));
    ASSERT_FALSE(std::filesystem::exists(Profile()));
    RunOnce({(dir_ / "Shot.mp4").string()}, [](PlayerProcess& player) {
        // Paused first, because a clip still playing could carry the playhead past 42 between the
        // seek and the quit.
        AskOk(player, {{"cmd", "pause"}});
        AskOk(player, {{"cmd", "seek"}, {"frame", 42}});
    });
    const std::string log = ReadWholeFile(Profile("player_debug.log"));
    EXPECT_NE(log.find(std::string("[Startup] Dovrane Review ") + kBuildVersion), std::string::npos) << log;
    // The whole list is compared, so a line missing, added or moved fails; a new untimed close
    // line in the player has to be entered here at its place.
    const std::vector<std::string> expected{
        "[Close] noting the files handed over",
        "[Close] hiding the windows",
        "[Close] sending review-exporting",
        "[Close] removing the wake",
        "[Close] telling the workers to stop",
        "[Close] leaving the reviews",
        "[Close] joining the film threads and the watcher",
        "[Close] stopping the work left after the joins",
        "[Close] saving the playlist",
        "[Close] step 0: profile, session and layout",
        "[Close] step 2: single instance",
        "[Close] step 4: automation server",
        "[Close] step 5: services",
        "[Close] step 7: export",
        "[Close] step 9: end of process",
        "[Close] the process ends",
    };
    EXPECT_EQ(CloseLinesOf(log), expected);
    const json settings = Settings();
    EXPECT_EQ(settings.value("saved_by_version", ""), kBuildVersion);
    // The fallback -1 is no frame of the clip, so a session saved without a playhead fails.
    EXPECT_EQ(settings["last_session"].value("playhead", -1), 42) << settings.dump();
}

TEST_F(PlayerRunEndToEnd, DamagedSettingsAreSetAsideAndThePlayerStillStarts) {
    std::filesystem::create_directories(Profile());
    // The text breaks off inside the word true, so it cannot parse as JSON.
    WriteWholeFile(Profile("session_config.json"), "{\"lock_in_out\": tru");
    RunOnce({}, [](PlayerProcess&) {});
    EXPECT_EQ(ReadWholeFile(Profile("session_config.json.corrupt")), "{\"lock_in_out\": tru");
    // The copy set aside is not enough: a file that parses to an object must stand under the usual
    // name again.
    EXPECT_TRUE(Settings().is_object());
}

TEST_F(PlayerRunEndToEnd, AnOlderProfileIsMigratedAndTheMoveLogged) {
    // A current keymap file, so that the start reads it without rewriting it.
    const std::string keymap = R"({"version": 5})";
    // Only the older folder is made here; the one Profile() names is left for the start to create.
    std::filesystem::create_directories(dir_ / "profile" / "DovranePlayer");
    WriteWholeFile(dir_ / "profile" / "DovranePlayer" / "keymap.json", keymap);
    RunOnce({}, [](PlayerProcess&) {});
    EXPECT_EQ(ReadWholeFile(Profile("keymap.json")), keymap);
    EXPECT_NE(ReadWholeFile(Profile("player_debug.log")).find("[Profile] copied the DovranePlayer folder"),
              std::string::npos);
}

}  // namespace
