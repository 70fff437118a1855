// Whole runs of the player's start and close against a private profile folder.
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "app/shared/main_loop_state.h"
#include "app/startup/window_start_up.h"
#include "foundation/running_flag.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// Each test runs in its own process under ctest, so the process-wide log and
// settings start fresh; the profile lives under a private APPDATA.
class PlayerRun : public ::testing::Test {
protected:
    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.Path().string()};
    std::filesystem::path profile = appdata / "DovraneReview";

    // What the run reached, with the display, the other player and the
    // process end stood in for.
    bool handed_off = false;
    bool window_asked = false;
    bool window_fails = false;
    int loop_runs = 0;
    bool process_ended = false;
    std::string open_row;  // a row the run holds; none when empty
    int32_t closing_frame = 0;
    bool running_when_hidden = false;

    PlayerRunSteps FakeSteps() {
        PlayerRunSteps steps;
        steps.hand_off = [this](int, const char* const*) { return handed_off; };
        steps.start_window = [this](MainWindow&, std::string& error) {
            window_asked = true;
            if (window_fails) error = "no window";
            return !window_fails;
        };
        steps.start_services = [this](const LaunchOptions&, MainWindow&, MainLoopState&, PlayerServices&) {
            if (!open_row.empty()) Playlist().Append(open_row);
        };
        steps.run_loop = [this](MainWindow&, MainLoopState& state, PlayerServices&) {
            ++loop_runs;
            state.current_frame = closing_frame;
        };
        steps.hide_window = [this](MainWindow&) { running_when_hidden = RunningFlag().load(); };
        steps.end_process = [this] { process_ended = true; };
        return steps;
    }

    int Run(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "DovraneReview");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        return RunPlayerWith(static_cast<int>(arguments.size()), argv.data(), FakeSteps());
    }
};

TEST_F(PlayerRun, FirstRunCreatesProfileLogAndSettings) {
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(loop_runs, 1);
    EXPECT_TRUE(process_ended);
    const std::string log = ReadWholeFile(profile / "player_debug.log");
    EXPECT_NE(log.find("[Startup] Dovrane Review 1.0.0630"), std::string::npos);
    EXPECT_NE(log.find("[Close] the process ends\n"), std::string::npos);  // flushed at close
    const auto settings = nlohmann::json::parse(ReadWholeFile(profile / "session_config.json"));
    EXPECT_EQ(settings.at("saved_by_version"), "1.0.0630");
}

TEST_F(PlayerRun, KeepsTheLastSessionWhenNothingWasOpened) {
    std::filesystem::create_directories(profile);
    const nlohmann::json last = {{"playlist", nlohmann::json::array({{{"path", "/shots/Shot.mov"}}})},
                                 {"current_index", 0},
                                 {"playhead", 42}};
    WriteWholeFile(profile / "session_config.json", nlohmann::json{{"last_session", last}}.dump());
    EXPECT_EQ(Run(), 0);
    const auto settings = nlohmann::json::parse(ReadWholeFile(profile / "session_config.json"));
    EXPECT_EQ(settings.at("last_session"), last);
}

TEST_F(PlayerRun, DamagedSettingsAreSetAsideAndThePlayerStillStarts) {
    std::filesystem::create_directories(profile);
    WriteWholeFile(profile / "session_config.json", "{\"lock_in_out\": tru");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadWholeFile(profile / "session_config.json.corrupt"), "{\"lock_in_out\": tru");
    EXPECT_TRUE(nlohmann::json::accept(ReadWholeFile(profile / "session_config.json")));
}

TEST_F(PlayerRun, MigratesTheOlderProfileAndLogsIt) {
    // A current keymap file, so that the start-up reads it without rewriting it.
    const std::string keymap = R"({"version": 5})";
    WriteWholeFile((std::filesystem::create_directories(appdata / "DovranePlayer"), appdata / "DovranePlayer" / "keymap.json"), keymap);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadWholeFile(profile / "keymap.json"), keymap);
    EXPECT_NE(ReadWholeFile(profile / "player_debug.log").find("[Profile] copied the DovranePlayer folder"),
              std::string::npos);
}

// The lines of the close phases and steps, in the order they appear in the log.
std::vector<std::string> CloseLinesOf(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("[Close] ");
        if (at == std::string::npos) continue;
        const std::string text = line.substr(at);
        // The timed lines (" ... N ms") and slow joins are not the order's.
        if (!text.ends_with(" ms") && !text.starts_with("[Close] slow:")) lines.push_back(text);
    }
    return lines;
}

TEST_F(PlayerRun, ClosesInOrderWithTheFrameOfTheLastTick) {
    open_row = (appdata / "Shot.mov").string();
    closing_frame = 42;
    EXPECT_EQ(Run(), 0);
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
    EXPECT_EQ(CloseLinesOf(ReadWholeFile(profile / "player_debug.log")), expected);
    EXPECT_TRUE(running_when_hidden);  // the workers are stopped only after the windows went
    EXPECT_FALSE(RunningFlag().load());
    EXPECT_TRUE(process_ended);
    const auto settings = nlohmann::json::parse(ReadWholeFile(profile / "session_config.json"));
    EXPECT_EQ(settings.at("last_session").at("playhead"), 42);
    Playlist().clear();
}

// The launches that end before the main loop, with their exit statuses.
TEST_F(PlayerRun, EarlyExitsOpenNoWindow) {
    handed_off = true;
    EXPECT_EQ(Run({"/shots/a.mov"}), kExitHandedToRunningPlayer);
    // An export launch exports by itself, never through a running player: a
    // job file that cannot be read is refused with status 1.
    EXPECT_EQ(Run({"--ipc-port", "6000", "--export", "job.json"}), 1);
    handed_off = false;
    EXPECT_FALSE(window_asked);
    EXPECT_EQ(loop_runs, 0);
    EXPECT_FALSE(process_ended);
}

TEST_F(PlayerRun, AWindowThatCannotBeMadeEndsWithOne) {
    window_fails = true;
    EXPECT_EQ(Run(), kExitNoWindow);
    EXPECT_EQ(loop_runs, 0);
    EXPECT_FALSE(process_ended);
}

}  // namespace
