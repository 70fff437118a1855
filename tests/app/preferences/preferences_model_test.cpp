#include "app/preferences/preferences_window.h"

#include <gtest/gtest.h>

#include "ui/preferences/preferences_window.h"

TEST(PreferencesModel, ADefaultRecordIsNotBuilt) {
    const PreferencesModel model;
    EXPECT_FALSE(model.built);
    EXPECT_EQ(model.effective_proxy_tier, 4);
    EXPECT_EQ(model.machine_ram_gb, 16);
}

TEST(PreferencesModel, TheEssentialLevelShowsSmartRamFitAndTheSwitchExplainsItself) {
    EXPECT_EQ(PreferencesShownProxyTier(1, true), 4);
    EXPECT_EQ(PreferencesShownProxyTier(1, false), 1);
    EXPECT_EQ(UpdateChecksOffNote(nullptr), "");
    EXPECT_EQ(UpdateChecksOffNote("0"), "");
    EXPECT_EQ(UpdateChecksOffNote(" Yes "), "Update checks are turned off on this computer (DOVRANE_NO_UPDATE_CHECK).");
}

TEST(PreferencesModel, TheFlashExporterIsLookedForAgainWhenItsPathChangesOrTwoSecondsHavePassed) {
    struct Step {
        const char* configured;
        const char* on_disk;  // what a look would find for an empty path now
        double now;
        int looks;
        const char* shown;
    };
    // Within 2 s of a look the same path is answered from that look though
    // the disk has changed; another path, 2 s later or a clock gone back looks again.
    const Step steps[] = {
        {"", "/opt/ruffle", 10.0, 1, "/opt/ruffle"},
        {"", "/usr/bin/ruffle", 11.9, 1, "/opt/ruffle"},
        {"/bin/exporter", "/usr/bin/ruffle", 12.0, 2, "/bin/exporter"},
        {"", "/usr/bin/ruffle", 12.5, 3, "/usr/bin/ruffle"},
        {"", "", 14.4, 3, "/usr/bin/ruffle"},
        {"", "", 14.5, 4, ""},
        {"", "/opt/ruffle", 3.0, 5, "/opt/ruffle"},
    };
    KeptFlashExporter kept;
    int looks = 0;
    std::string on_disk;
    const auto look = [&](const std::string& configured) {
        ++looks;
        return configured.empty() ? on_disk : configured;
    };
    for (const Step& step : steps) {
        on_disk = step.on_disk;
        EXPECT_EQ(FoundFlashExporter(kept, step.configured, step.now, look), step.shown) << step.now;
        EXPECT_EQ(looks, step.looks) << step.now;
    }
}
