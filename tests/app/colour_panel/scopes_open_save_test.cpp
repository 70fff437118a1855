// Opening or closing the Scopes window is kept in the settings file only once
// the frame showing it is up: the frame never waits for the file's rewrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/colour_panel/scopes_window.h"
#include "settings/interface_state_store.h"
#include "tests/settings/settings_fixture.h"

namespace {

class ScopesOpenSaveTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        InterfaceState().scopes.open = false;
        SaveScopesOpenOnceShown(0, true);  // nothing held from another case
    }
    void TearDown() override {
        InterfaceState().scopes.open = false;
        SettingsFileTest::TearDown();
    }
};

TEST_F(ScopesOpenSaveTest, TheChoiceIsWrittenAfterTheFrameNotWhenMade) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "closed");
        std::filesystem::remove(ConfigPath());
        SetScopesOpen(open);
        EXPECT_EQ(InterfaceState().scopes.open, open);
        EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
        // The choice's own frame, left undrawn, does not show it yet.
        SaveScopesOpenOnceShown(7, false);
        EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
        SaveScopesOpenOnceShown(7, true);
        ASSERT_TRUE(std::filesystem::exists(ConfigPath()));
        EXPECT_EQ(ReadConfig()["scopes"]["open"], open) << ReadConfig().dump().substr(0, 400);
        // Saved once: the next frames write nothing more.
        std::filesystem::remove(ConfigPath());
        SaveScopesOpenOnceShown(7, true);
        EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
    }
}

TEST_F(ScopesOpenSaveTest, ChoosingTheStateItAlreadyHasSavesNothing) {
    SetScopesOpen(false);
    SaveScopesOpenOnceShown(0, true);
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

}  // namespace
