// Whole runs of the player's start and close against a private profile folder.
#include "app/start_up.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

    int Run() {
        char name[] = "DovraneReview";
        char* argv[] = {name, nullptr};
        return RunPlayer(1, argv);
    }
};

TEST_F(PlayerRun, FirstRunCreatesProfileLogAndSettings) {
    EXPECT_EQ(Run(), 0);
    const std::string log = ReadWholeFile(profile / "player_debug.log");
    EXPECT_NE(log.find("[Startup] Dovrane Review 1.0.0630"), std::string::npos);
    EXPECT_NE(log.find("[Startup] closed cleanly\n"), std::string::npos);  // flushed at close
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
    WriteWholeFile((std::filesystem::create_directories(appdata / "DovranePlayer"), appdata / "DovranePlayer" / "keymap.json"), "{}");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadWholeFile(profile / "keymap.json"), "{}");
    EXPECT_NE(ReadWholeFile(profile / "player_debug.log").find("[Profile] copied the DovranePlayer folder"),
              std::string::npos);
}

}  // namespace
