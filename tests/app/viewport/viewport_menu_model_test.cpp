/*
 * Checks the viewport's menu and its banner texts as plain data, without drawing them.
 * BuildViewportMenu turns a facts struct into a tree of entries, which the tests look up by label
 * through Find and Entry. The banner functions turn a tool number, the grade flags or the channel
 * numbers into a text and an alert flag.
 */
#include "app/viewport/viewport_menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Searches depth first, comparing an entry before its children, so a label used twice yields the
// earlier one. Returns null when nothing matches. The pointer leads into `entries` and holds only
// while that vector lives unchanged.
const MenuEntry* Find(const std::vector<MenuEntry>& entries, const std::string& label) {
    for (const MenuEntry& entry : entries) {
        if (entry.label == label) return &entry;
        if (const MenuEntry* found = Find(entry.children, label)) return found;
    }
    return nullptr;
}

// A missing label fails the test but does not stop it: a default entry is returned in place of a
// null dereference. It is static because the reference must outlive the call. Use Find where
// absence is the expected result.
const MenuEntry& Entry(const std::vector<MenuEntry>& entries, const std::string& label) {
    const MenuEntry* found = Find(entries, label);
    EXPECT_NE(found, nullptr) << label;
    static const MenuEntry kNone;
    return found ? *found : kNone;
}

TEST(ViewportMenu, WithoutMediaTheFileItemsWaitAndTheRestStands) {
    ViewportMenuFacts facts;
    const std::vector<MenuEntry> menu = BuildViewportMenu(facts);
    EXPECT_EQ(menu.front().label, "Play");
    for (const char* label : {"Export Frames / Movie...", "Show in File Manager", "Open Terminal Here"})
        EXPECT_FALSE(Entry(menu, label).enabled) << label;
    for (const char* label : {"Next Frame", "Fit to Window", "Clear Playlist", "Enter Fullscreen"})
        EXPECT_TRUE(Entry(menu, label).enabled) << label;
    EXPECT_FALSE(Entry(menu, "Empty Playlist").enabled);
    // The documentation opens from the picture's menu as from the Help menu.
    EXPECT_TRUE(Entry(menu, "User Guide").enabled);
    EXPECT_EQ(Entry(menu, "User Guide").action, MenuAction::kUserGuide);
    EXPECT_EQ(Entry(menu, "API Documentation").action, MenuAction::kApiDocumentation);
    EXPECT_EQ(Find(menu, "Track B AOV / Layers"), nullptr) << "only while comparing";
    // With no layers in the facts the menu still has this entry, checked but not selectable.
    const MenuEntry& beauty = Entry(menu, "Beauty");
    EXPECT_TRUE(beauty.checked);
    EXPECT_FALSE(beauty.enabled);
}

TEST(ViewportMenu, RowsLayersChannelsAndWatermarkPlacesAreCheckedAsTheyStand) {
    ViewportMenuFacts facts;
    facts.playing = true;
    facts.has_media = true;
    facts.compare_on = true;
    facts.full_screen = true;
    facts.rows = {"sh010", "sh020"};
    facts.current_row = 1;
    facts.layers_a = {"beauty", "diffuse"};
    facts.layer_a = 1;
    facts.channel_b = 1;
    facts.watermark_mode = 0;
    facts.watermark_cell = 4;
    // The menu asks this callback for key names. Command 0 belongs to the first entry, and an
    // empty string means no key.
    facts.shortcut = [](int32_t command) { return command == 0 ? std::string("Space") : std::string(); };
    const std::vector<MenuEntry> menu = BuildViewportMenu(facts);
    EXPECT_EQ(menu.front().label, "Pause");
    EXPECT_EQ(menu.front().shortcut, "Space");
    // The visible number counts from 1 and the suffix after ## from 0, so current_row 1 is "2.
    // sh020##row1". The suffix keeps rows with equal names apart.
    EXPECT_TRUE(Entry(menu, "2. sh020##row1").checked);
    EXPECT_FALSE(Entry(menu, "1. sh010##row0").checked);
    EXPECT_TRUE(Entry(menu, "diffuse##layer0_1").checked);
    EXPECT_EQ(Entry(menu, "diffuse##layer0_1").index, 1);
    EXPECT_NE(Find(menu, "Track B AOV / Layers"), nullptr);
    EXPECT_TRUE(Entry(menu, "Red Channel").checked) << "B's channel";
    EXPECT_TRUE(Entry(menu, "RGBA").checked) << "A's channel";
    EXPECT_TRUE(Entry(menu, "Center").checked);
    EXPECT_FALSE(Entry(menu, "Floating (Dynamic)").checked);
    EXPECT_NE(Find(menu, "Exit Fullscreen"), nullptr);
}

TEST(ModeBanner, ToolsComeFirstThenTheGradeModesThenThePanelHint) {
    const auto keys = [](int32_t command) { return command == 5 ? std::string("F11") : std::string(); };
    // The first grade flag is on as well, yet the tool's text wins.
    EXPECT_EQ(ModeBannerText(0, {true, false, false, false}, keys).text, "PAINT MODE ACTIVE [Press Escape to exit]");
    EXPECT_TRUE(ModeBannerText(0, {}, keys).alert);
    EXPECT_EQ(ModeBannerText(4, {}, keys).text, "LASER MODE ACTIVE [Press Escape to exit]");
    EXPECT_EQ(ModeBannerText(-1, {false, true, false, false}, keys).text, "GAMMA MODE ACTIVE [Drag L/R]");
    EXPECT_FALSE(ModeBannerText(-1, {false, true, false, false}, keys).alert);
    // A command without a key leaves empty brackets; its part of the hint is not dropped.
    EXPECT_EQ(ModeBannerText(-1, {}, keys).text, "Exit Fullscreen: [F11] | Timeline: [] | Media: [] | Inspector: []");
}

TEST(ModeBanner, OnTheInfoLineTheGradeDragWinsAndNothingIsSaidWithoutAMode) {
    EXPECT_EQ(InfoLineBannerText(0, {false, false, true, false}).text, "CONTRAST MODE ACTIVE [Drag L/R]");
    EXPECT_EQ(InfoLineBannerText(2, {}).text, "PAINT MODE ACTIVE [Press Escape to exit]");
    EXPECT_TRUE(InfoLineBannerText(4, {}).alert);
    EXPECT_EQ(InfoLineBannerText(-1, {}).text, "");
}

// A picture shown as one channel says so; B's own channel counts only while comparing.
TEST(ModeBanner, AChannelViewIsNamedOnThePicture) {
    const struct {
        int32_t a, b;
        bool compare;
        const char* text;
    } cases[] = {
        {0, 0, false, ""},
        {0, 4, false, ""},
        {1, 0, false, "Channel: Red"},
        {5, 5, true, "Channel: Luminance"},
        {0, 4, true, "Channel: RGBA on A, Alpha on B"},
        {9, 0, true, ""},
    };
    // Without comparing, {0, 4} is silent because B's channel is ignored. With it, equal channels
    // such as {5, 5} share one name, different ones are named per track, and a number without a
    // name, 9, gives no text.
    for (const auto& c : cases) {
        const ModeBanner banner = ChannelViewBannerText(c.a, c.b, c.compare);
        EXPECT_EQ(banner.text, c.text) << c.a << " " << c.b << " " << c.compare;
        EXPECT_EQ(banner.alert, !banner.text.empty());
    }
}

}  // namespace
