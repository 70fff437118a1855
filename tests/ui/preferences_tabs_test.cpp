// The Preferences window's two layouts. The classic theme's: six tabs, no
// search and no Close button; the notification events and the disk cache's
// settings disappear while their switch is off; edits land in the working
// copy. The sidebar's: the sections listed follow the search query, the
// clear button empties it while the field is being typed in or not, and
// every control the search finds is drawn on its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/preferences/preferences_page.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_tabs.h"
#include "ui/preferences/preferences_window.h"
#include "ui/theme.h"

#include <imgui_internal.h>

namespace {

// The last frame as the user sees it: the vertices drawn inside `box`.
std::vector<ImDrawVert> VerticesDrawnIn(const ItemRect& box) {
    std::vector<ImDrawVert> inside;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i) {
        for (const ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) {
            if (vertex.pos.x >= box.min_x && vertex.pos.x <= box.max_x && vertex.pos.y >= box.min_y &&
                vertex.pos.y <= box.max_y)
                inside.push_back(vertex);
        }
    }
    return inside;
}

// The colours a check box's square is drawn in: a tick adds its own.
std::set<ImU32> CheckBoxLook(const ItemRect& item) {
    const float side = item.max_y - item.min_y;
    std::set<ImU32> colours;
    for (const ImDrawVert& vertex : VerticesDrawnIn(ItemRect{item.min_x, item.min_y, item.min_x + side, item.max_y}))
        colours.insert(vertex.col);
    return colours;
}

// Whether the switch at the right end of a settings row is shown on: its
// knob stands in its right half. The knob is the colour drawn over the
// narrowest span (the track and its border run the switch's whole width);
// none when no switch is drawn there.
std::optional<bool> RowSwitchShownOn(const ItemRect& row) {
    constexpr float kSwitchWidth = 40.0f, kSwitchHeight = 22.0f;
    const float middle = (row.min_y + row.max_y) * 0.5f;
    const ItemRect box{row.max_x - kSwitchWidth, middle - kSwitchHeight * 0.5f, row.max_x,
                       middle + kSwitchHeight * 0.5f};
    std::map<ImU32, std::pair<float, float>> spans;  // colour without its alpha: left, right
    for (const ImDrawVert& vertex : VerticesDrawnIn(box)) {
        const auto [at, added] = spans.try_emplace(vertex.col & ~IM_COL32_A_MASK, vertex.pos.x, vertex.pos.x);
        at->second.first = std::min(at->second.first, vertex.pos.x);
        at->second.second = std::max(at->second.second, vertex.pos.x);
    }
    if (spans.size() < 2) return std::nullopt;
    const auto knob = std::min_element(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
        return a.second.second - a.second.first < b.second.second - b.second.first;
    });
    return (knob->second.first + knob->second.second) * 0.5f > box.min_x + kSwitchWidth * 0.5f;
}

// The window drawn on `theme`, frame by frame.
class PreferencesViewTest : public ::testing::Test {
protected:
    explicit PreferencesViewTest(int32_t theme, ImVec2 screen = ImVec2(1200.0f, 900.0f))
        : frames_(screen), theme_(theme) {}
    void SetUp() override {
        saved_theme_ = ActiveThemeId();
        SetActiveThemeId(theme_);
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
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == label; });
        return found == list.end() ? nullptr : &found->second;
    }

    testsupport::HeadlessFrames frames_;
    PreferencesWindowState state_;
    PreferenceValues values_;
    PreferencesModel facts_;
    PreferencesRequests requests_;
    bool open_ = true;
    int32_t theme_;
    int32_t saved_theme_ = kThemeDark;
};

class PreferencesTabsTest : public PreferencesViewTest {
protected:
    PreferencesTabsTest() : PreferencesViewTest(kThemeClassic) {}
};

TEST_F(PreferencesTabsTest, SixTabsWithoutSearchOrCloseButtonAtTheirFirstSize) {
    Frame();
    Frame();
    ASSERT_EQ(state_.rows.size(), 6u);
    const char* const names[] = {
        "General", "Color", "Watermark", "Notifications", "Info Bar & Burn-in", "Cache & Performance"};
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
    Click(*Drawn(state_.controls, "Enable L2 Disk Cache (Fast Playlist & Frame Reloading)"));
    EXPECT_FALSE(values_.disk_cache_enabled);
    EXPECT_EQ(Drawn(state_.controls, "Clear Disk Cache Now"), nullptr);
    EXPECT_EQ(Drawn(state_.controls, "Clear disk cache on exit (Keep SSD clean)"), nullptr);
}

// The check box stands ticked exactly when the cache is wiped on quitting,
// drawn as the ticked and unticked boxes beside it are; a click flips it.
TEST_F(PreferencesTabsTest, TheClearOnExitCheckBoxShowsTheFlagAsItIs) {
    Frame();
    Frame();  // the tab bar lays its tabs out in its first frame
    Click(*Drawn(state_.rows, "Cache & Performance"));
    values_.disk_cache_enabled = true;
    values_.preload_all_to_ram = false;
    for (const bool clear : {true, false}) {
        values_.disk_cache_clear_on_exit = clear;
        Frame();
        const ItemRect* ticked = Drawn(state_.controls, "Enable L2 Disk Cache (Fast Playlist & Frame Reloading)");
        const ItemRect* unticked = Drawn(state_.controls, "Preload Media to RAM (Ultra-smooth Reverse & Scrub)");
        const ItemRect* exit = Drawn(state_.controls, "Clear disk cache on exit (Keep SSD clean)");
        ASSERT_TRUE(ticked != nullptr && unticked != nullptr && exit != nullptr);
        ASSERT_NE(CheckBoxLook(*ticked), CheckBoxLook(*unticked)) << "a tick must show";
        EXPECT_EQ(CheckBoxLook(*exit), CheckBoxLook(clear ? *ticked : *unticked)) << "clear on exit " << clear;
        Click(*exit);
        EXPECT_EQ(values_.disk_cache_clear_on_exit, !clear);
        EXPECT_EQ(CheckBoxLook(*exit), CheckBoxLook(clear ? *unticked : *ticked)) << "after the click";
    }
}

class PreferencesSidebarTest : public PreferencesViewTest {
protected:
    explicit PreferencesSidebarTest(ImVec2 screen = ImVec2(1200.0f, 900.0f))
        : PreferencesViewTest(kThemeDark, screen) {}
    void Type(const char* query) {
        std::strncpy(state_.query.data(), query, state_.query.size() - 1);
        Frame();
    }
    std::vector<std::string> RowTitles() const {
        std::vector<std::string> titles;
        for (const auto& [title, rect] : state_.rows) titles.push_back(title);
        return titles;
    }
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

// Every control the search finds stands on its page, found there, with the
// switches that hide others on: one its page draws from the declaration
// alone is drawn as declared, and none is lost between the two. The
// watermark's controls follow its kind and source, one set at a time.
TEST_F(PreferencesSidebarTest, EveryControlTheSearchFindsStandsOnItsPage) {
    values_.disk_cache_enabled = true;
    values_.enable_chat_notifications = true;
    facts_.theme_names = {"Dark", "Classic"};
    facts_.input_space_names = {"ACEScg", "sRGB"};
    for (const PreferencesSearchEntry& entry : PreferencesSearchIndex()) {
        if (entry.section == kPrefsWatermark) continue;
        if (entry.platform != nullptr && std::string(entry.platform) != kPreferencesPlatform) continue;
        const std::string label = StripImGuiId(entry.label);
        std::vector<std::string> queries = DeclaredSearchWords(entry);
        queries.insert(queries.begin(), label);
        for (const std::string& query : queries) {
            Type(query.c_str());
            state_.section = entry.section;
            Frame();
            EXPECT_TRUE(Drawn(state_.matched, label) != nullptr)
                << label << " on page " << entry.section << " by " << query;
        }
    }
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

TEST_F(PreferencesSidebarTest, TheClearButtonEmptiesTheQueryWhetherOrNotTheFieldIsBeingTyped) {
    for (const bool typing : {false, true}) {
        Type("cache");
        if (typing) Click(state_.search_field);
        ASSERT_EQ(RowTitles(), ListedTitles("cache")) << "typing " << typing;
        const ItemRect& field = state_.search_field;
        // The cross is drawn 17 px in from the field's right end, on its middle line.
        const float x = field.max_x - 17.0f, y = (field.min_y + field.max_y) * 0.5f;
        Click(ItemRect{x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f, true});
        EXPECT_STREQ(state_.query.data(), "") << "typing " << typing;
        EXPECT_EQ(state_.rows.size(), static_cast<size_t>(kPreferencesSectionCount)) << "typing " << typing;
    }
}

// The switch is on exactly when the cache is wiped on quitting, as the
// disk cache's own switch above it is on while the cache is; a click flips it.
TEST_F(PreferencesSidebarTest, TheClearOnExitSwitchShowsTheFlagAsItIs) {
    values_.disk_cache_enabled = true;
    for (const bool clear : {true, false}) {
        values_.disk_cache_clear_on_exit = clear;
        Type("disk cache");
        for (int frame = 0; frame < 40 && state_.scroll_pending; ++frame) Frame();  // the page scrolls to the match
        ASSERT_FALSE(state_.scroll_pending) << "the page settles";
        const ItemRect* enable = Drawn(state_.matched, "Enable L2 Disk Cache");
        const ItemRect* exit = Drawn(state_.matched, "Clear disk cache on exit");
        ASSERT_TRUE(enable != nullptr && exit != nullptr);
        ASSERT_EQ(RowSwitchShownOn(*enable), true) << "the reading of a switch known on";
        EXPECT_EQ(RowSwitchShownOn(*exit), clear) << "clear on exit " << clear;
        Click(*exit);
        EXPECT_EQ(values_.disk_cache_clear_on_exit, !clear);
        EXPECT_EQ(RowSwitchShownOn(*exit), !clear) << "after the click";
    }
}

// On a short screen the section rows give up height rather than run out of
// the window: each stays one click away. Where there is room they keep 36 px.
class PreferencesSidebarOnAShortScreenTest : public PreferencesSidebarTest {
protected:
    PreferencesSidebarOnAShortScreenTest() : PreferencesSidebarTest(ImVec2(1280.0f, 600.0f)) {}
};

TEST_F(PreferencesSidebarOnAShortScreenTest, EverySectionRowLiesInsideTheWindow) {
    Frame();
    Frame();
    ASSERT_EQ(state_.rows.size(), static_cast<size_t>(kPreferencesSectionCount));
    for (const auto& [title, row] : state_.rows) {
        EXPECT_LE(row.max_y, state_.window.max_y) << title << " runs out of the window";
        EXPECT_GE(row.max_y - row.min_y, 26.0f) << title;
    }
    Click(state_.rows.back().second);
    EXPECT_EQ(state_.section, kPreferencesSectionCount - 1) << "the last row answers the click";
}

TEST_F(PreferencesSidebarTest, TheSectionRowsKeepTheirFullHeightWhereThereIsRoom) {
    Frame();
    Frame();
    ASSERT_FALSE(state_.rows.empty());
    for (const auto& [title, row] : state_.rows) EXPECT_FLOAT_EQ(row.max_y - row.min_y, 36.0f) << title;
}

// The VRAM meter's tooltip names the ring's budget in MB, what sets it and
// where Auto's figure comes from.
TEST(VramRingTooltip, NamesTheBudgetWhatSetsItAndAutosSource) {
    const std::string automatic = VramRingTooltip(1610612736ull, false, "the card reports 8192 MB free");
    EXPECT_NE(automatic.find("\n\nBudget: 1536 MB (automatic). Auto = 85% of the video memory this process can still "
                             "use\n(the card reports 8192 MB free), re-evaluated every 5 s."),
              std::string::npos)
        << automatic;
    EXPECT_EQ(automatic.rfind("GPU-resident textures held near the playhead for instant\nscrubbing", 0), 0u);
    EXPECT_NE(VramRingTooltip(2ull << 30, true, "").find("Budget: 2048 MB (manual cap)."), std::string::npos);
}

}  // namespace

namespace {

// The Startup Behavior list opened on the General page: its first entry's
// top lies inside what the list's window shows, at both screen sizes.
template <int kWidth, int kHeight>
class StartupListTest : public PreferencesSidebarTest {
protected:
    StartupListTest() : PreferencesSidebarTest(ImVec2(kWidth, kHeight)) {}
    void ExpectFirstEntryWhole() {
        Type("Startup Behavior");
        state_.section = kPrefsGeneral;
        Frame();
        const ItemRect* combo = Drawn(state_.matched, "Startup Behavior");
        ASSERT_TRUE(combo != nullptr);
        Click(*combo);
        const ImGuiContext& context = *ImGui::GetCurrentContext();
        ASSERT_FALSE(context.OpenPopupStack.empty()) << "the list opens";
        const ImGuiWindow* list = context.OpenPopupStack.back().Window;
        ASSERT_TRUE(list != nullptr);
        EXPECT_LE(list->InnerClipRect.Min.y, list->DC.CursorStartPos.y) << "the first entry's top is cut off";
        EXPECT_GT(list->WindowPadding.y, 0.0f) << "the entries touch the list's edge";
    }
};
using StartupListAt1280 = StartupListTest<1280, 720>;
using StartupListAt1920 = StartupListTest<1920, 1080>;
TEST_F(StartupListAt1280, ShowsItsFirstEntryWhole) { ExpectFirstEntryWhole(); }
TEST_F(StartupListAt1920, ShowsItsFirstEntryWhole) { ExpectFirstEntryWhole(); }

}  // namespace
