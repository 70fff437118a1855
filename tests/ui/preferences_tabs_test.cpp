// The classic theme's Preferences layout: six tabs, no search and no Close
// button; the notification events and the disk cache's settings disappear
// while their switch is off; edits land in the working copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/preferences/preferences_tabs.h"
#include "ui/theme.h"

namespace {

class PreferencesTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_theme_ = ActiveThemeId();
        SetActiveThemeId(kThemeClassic);
        facts_.machine_ram_gb = 32;
    }
    void TearDown() override { SetActiveThemeId(saved_theme_); }

    void Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        requests_ = {};
        frames_.Step(mouse, down, [&] { DrawPreferencesWindowView(state_, values_, facts_, requests_, open_); });
    }
    void Click(const ItemRect& rect) {
        const ImVec2 at((rect.min_x + rect.max_x) * 0.5f, (rect.min_y + rect.max_y) * 0.5f);
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
        Frame();
    }
    const ItemRect* Drawn(const std::vector<std::pair<std::string, ItemRect>>& list, const std::string& label) const {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == label; });
        return found == list.end() ? nullptr : &found->second;
    }

    testsupport::HeadlessFrames frames_{ImVec2(1200.0f, 900.0f)};
    PreferencesWindowState state_;
    PreferenceValues values_;
    PreferencesModel facts_;
    PreferencesRequests requests_;
    bool open_ = true;
    int32_t saved_theme_ = kThemeDark;
};

TEST_F(PreferencesTabsTest, SixTabsWithoutSearchOrCloseButtonAtTheirFirstSize) {
    Frame();
    Frame();
    ASSERT_EQ(state_.rows.size(), 6u);
    const char* const names[] = {"General", "Color", "Watermark", "Notifications", "Info Bar & Burn-in",
                                 "Cache & Performance"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(state_.rows[i].first, names[i]);
    EXPECT_FALSE(state_.search_field.drawn);
    EXPECT_FALSE(state_.close_button.drawn);
    EXPECT_FLOAT_EQ(state_.window.max_x - state_.window.min_x, 460.0f);
    EXPECT_FLOAT_EQ(state_.window.max_y - state_.window.min_y, 360.0f);
    EXPECT_NE(Drawn(state_.controls, "Open files in the running player"), nullptr) << "General is the first tab";
    EXPECT_EQ(Drawn(state_.controls, "Present through DWM (smooth screen sharing)"), nullptr) << "a Windows switch";
}

TEST_F(PreferencesTabsTest, NotificationEventsDisappearWhileTheMasterSwitchIsOff) {
    Frame();
    Frame();  // the tab bar lays its tabs out in its first frame
    Click(*Drawn(state_.rows, "Notifications"));
    ASSERT_EQ(state_.tab, 3);
    ASSERT_NE(Drawn(state_.controls, "Chat Messages"), nullptr);
    const ItemRect master = *Drawn(state_.controls, "Notifications");
    Click(master);
    EXPECT_FALSE(values_.enable_chat_notifications);
    EXPECT_EQ(Drawn(state_.controls, "Chat Messages"), nullptr);
    EXPECT_TRUE(values_.notify_chat_messages) << "hidden, not changed";
}

TEST_F(PreferencesTabsTest, TheDiskCacheSettingsDisappearWhileTheDiskCacheIsOff) {
    Frame();
    Frame();  // the tab bar lays its tabs out in its first frame
    Click(*Drawn(state_.rows, "Cache & Performance"));
    ASSERT_EQ(state_.tab, 5);
    values_.disk_cache_enabled = true;
    Frame();
    EXPECT_NE(Drawn(state_.controls, "Clear Disk Cache Now"), nullptr);
    Click(*Drawn(state_.controls, "Enable L2 NVMe Disk Cache (Fast Playlist & Frame Reloading)"));
    EXPECT_FALSE(values_.disk_cache_enabled);
    EXPECT_EQ(Drawn(state_.controls, "Clear Disk Cache Now"), nullptr);
    EXPECT_EQ(Drawn(state_.controls, "Clear disk cache on exit (Keep SSD clean)"), nullptr);
}

}  // namespace
