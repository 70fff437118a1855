// A settings file that holds every key the player writes, nearly all away from
// their defaults, is written back byte for byte by a load and a save: no key is
// lost, renamed, retyped or moved on its way through the live preferences.
// The file (files/full_settings.json) is kept by hand on purpose, since it pins
// the stored form itself, key order and number forms included: a new key gains
// its line there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/live_session_hooks.h"
#include "settings/session_config.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/build_paths.h"

namespace {

using SettingsFileRoundTrip = SettingsFileTest;

std::string FullSettingsFile() {
    return testsupport::ReadWholeFile(std::filesystem::path(testsupport::kSourceDir) / "tests/settings/files" /
                                      "full_settings.json");
}

TEST_F(SettingsFileRoundTrip, AFullFileIsWrittenBackByteForByte) {
    const std::string full = FullSettingsFile();
    ASSERT_FALSE(full.empty());
    // The last session is still on offer, so the save keeps it as the file gave it.
    LiveSessionHooks hooks;
    hooks.resume_offer_present = [] { return true; };
    SetLiveSessionHooks(hooks);
    WriteConfig(full);
    LoadSessionConfig();
    ASSERT_TRUE(SaveSessionConfig(0)) << SettingsSaveProblem();
    EXPECT_EQ(testsupport::ReadWholeFile(ConfigPath()), full);
}

}  // namespace
