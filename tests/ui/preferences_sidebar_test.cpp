// The sidebar layout's section list as the search query is typed, changed
// and emptied: the rows drawn are the sections the query lists at each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_window.h"
#include "ui/theme.h"

namespace {

class PreferencesSidebarTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_theme_ = ActiveThemeId();
        SetActiveThemeId(kThemeDark);
    }
    void TearDown() override { SetActiveThemeId(saved_theme_); }

    void Type(const char* query) {
        std::strncpy(state_.query.data(), query, state_.query.size() - 1);
        requests_ = {};
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawPreferencesWindowView(state_, values_, facts_, requests_, open_); });
    }
    std::vector<std::string> RowTitles() const {
        std::vector<std::string> titles;
        for (const auto& [title, rect] : state_.rows) titles.push_back(title);
        return titles;
    }

    testsupport::HeadlessFrames frames_{ImVec2(1400.0f, 900.0f)};
    PreferencesWindowState state_;
    PreferenceValues values_;
    PreferencesModel facts_;
    PreferencesRequests requests_;
    bool open_ = true;
    int32_t saved_theme_ = kThemeDark;
};

std::vector<std::string> ListedTitles(const char* query) {
    std::vector<std::string> titles;
    for (const int32_t id : FilterPreferencesSections(query, kPreferencesPlatform))
        titles.emplace_back(PreferencesSectionAt(id).title);
    return titles;
}

TEST_F(PreferencesSidebarTest, TheRowsFollowTheQueryAtEveryChange) {
    // Each query lists other sections than the one before it, so a list kept
    // from an earlier query shows in the rows.
    const char* const queries[] = {"", "cache", "scene-linear", "no such setting", "cache", ""};
    for (const char* query : queries) {
        Type(query);
        EXPECT_EQ(RowTitles(), ListedTitles(query)) << '"' << query << '"';
    }
    EXPECT_EQ(state_.rows.size(), static_cast<size_t>(kPreferencesSectionCount));
}

TEST_F(PreferencesSidebarTest, AQueryThatLeavesOutTheShownPageMovesToItsFirstSection) {
    Type("");
    int32_t shown = state_.section;
    for (const char* query : {"cache", "scene-linear", "colour", "no such setting"}) {
        const std::vector<int32_t> listed = FilterPreferencesSections(query, kPreferencesPlatform);
        if (!listed.empty() && std::find(listed.begin(), listed.end(), shown) == listed.end()) shown = listed.front();
        Type(query);
        EXPECT_EQ(state_.section, shown) << '"' << query << '"';
    }
}

}  // namespace
