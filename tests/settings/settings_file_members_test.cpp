// Members of the settings file owned by other parts of the player: they must
// survive a save and a load through the one table of keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/console_command_line.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "tests/settings/settings_fixture.h"

namespace {

using SettingsFileMembersTest = SettingsFileTest;

TEST_F(SettingsFileMembersTest, ConsoleHistoryRoundTripsWithoutSecrets) {
    TheConsoleHistory().entries = {"status", "login password=hunter2", "seek 120"};
    SaveSessionConfig(0);
    const nlohmann::json saved = ReadConfig();
    ASSERT_TRUE(saved.contains("console"));
    EXPECT_EQ(saved.dump().find("hunter2"), std::string::npos);

    TheConsoleHistory().entries.clear();
    LoadSessionConfig();
    EXPECT_EQ(TheConsoleHistory().entries, (std::vector<std::string>{"status", "seek 120"}));
}

TEST_F(SettingsFileMembersTest, TimelineVisibilityRoundTrips) {
    for (const bool shown : {true, false}) {
        PreferenceValues& live = Preferences();
        live.timeline_shown = shown;
        SaveSessionConfig(0);
        EXPECT_EQ(ReadConfig()["timeline_shown"], shown);
        live = PreferenceValues{};
        live.timeline_shown = !shown;
        LoadSessionConfig();
        EXPECT_EQ(Preferences().timeline_shown, shown);
    }
    WriteConfig(R"({"timeline_shown": "yes"})");
    LoadSessionConfig();
    EXPECT_TRUE(Preferences().timeline_shown);  // another kind reads as the default
}

}  // namespace
