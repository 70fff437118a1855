#include "app/preferences/preferences_window.h"

#include <gtest/gtest.h>

#include "ui/preferences/preferences_window.h"

TEST(PreferencesModel, ADefaultRecordIsNotBuiltAndOffersTheThreeLabelModes) {
    const PreferencesModel model;
    EXPECT_FALSE(model.built);
    EXPECT_EQ(model.ab_label_modes, (std::vector<std::string>{"Always", "On interaction", "Never"}));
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
