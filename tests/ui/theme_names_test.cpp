/*
 * Checks the names of the themes in both directions: from an id to its display or settings name,
 * and from text back to an id. ParseThemeChoice accepts either kind of name, while the two
 * narrower parsers accept one kind each. The remaining tests cover the chooser's label and
 * tooltip, which depend on both the requested theme and the applied one.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/interface_state_appearance.h"
#include "ui/theme_names.h"

TEST(ThemeNames, EachThemeHasADisplayAndASettingsName) {
    struct Row {
        int32_t id;
        std::string display, config;
    };
    for (const Row& row :
         {Row{1, "Dark", "sombre"}, Row{2, "Light", "clair"}, Row{3, "System", "systeme"}, Row{4, "Neon", "neon"}}) {
        EXPECT_EQ(ThemeDisplayName(row.id), row.display);
        EXPECT_EQ(ThemeConfigName(row.id), row.config);
    }
    EXPECT_EQ(std::string(ThemeConfigName(0)), "sombre");  // the removed classic mode is named as dark
    EXPECT_EQ(std::string(SystemThemeName(kSystemThemeDark)), "dark");
    EXPECT_EQ(std::string(SystemThemeName(kSystemThemeLight)), "light");
    EXPECT_EQ(std::string(SystemThemeName(kSystemThemeUnknown)), "unknown");
    // A reading outside the named constants falls back to "unknown" and not to an empty name.
    EXPECT_EQ(std::string(SystemThemeName(7)), "unknown");
    EXPECT_EQ(OfferedThemeListLower(), "dark, light, neon or system");
    EXPECT_FALSE(IsOfferedThemeId(kThemeClassic));
    EXPECT_TRUE(IsOfferedThemeId(kThemeSystem));
}

TEST(ThemeNames, ThemeChoicesAreReadFromTextOrRefusedWithTheChoices) {
    const std::string choices = ": dark, light, neon or system";
    struct Row {
        std::string text;
        bool ok;
        int32_t id;
        std::string error;
    };
    // Settings names must match exactly, display names in any case. So "DARK" is taken as a
    // display name, but "Sombre" fails both ways: its capital breaks the settings name and no
    // theme is displayed under that word. Text is not trimmed, and a refusal still carries
    // kThemeDark as its id.
    const Row rows[] = {
        {"sombre", true, kThemeDark, ""},
        {"clair", true, kThemeLight, ""},
        {"systeme", true, kThemeSystem, ""},
        {"neon", true, kThemeNeon, ""},
        {"dark", true, kThemeDark, ""},
        {"DARK", true, kThemeDark, ""},
        {"LiGhT", true, kThemeLight, ""},
        {"System", true, kThemeSystem, ""},
        {"Sombre", false, kThemeDark, "unknown display mode \"Sombre\"" + choices},
        {"blue", false, kThemeDark, "unknown display mode \"blue\"" + choices},
        {"", false, kThemeDark, "unknown display mode \"\"" + choices},
        {" dark", false, kThemeDark, "unknown display mode \" dark\"" + choices},
        {"classique", false, kThemeDark, "the Classic display mode no longer exists (removed on 2026-10-06)" + choices},
        {"Classic", false, kThemeDark, "unknown display mode \"Classic\"" + choices},
    };
    for (const Row& row : rows) {
        const ThemeChoiceResult result = ParseThemeChoice(row.text);
        EXPECT_EQ(result.ok, row.ok) << row.text;
        EXPECT_EQ(result.theme_id, row.id) << row.text;
        EXPECT_EQ(result.error, row.error) << row.text;
    }
}

TEST(ThemeNames, ParsersLeaveTheIdAloneWithoutAMatch) {
    // 42 is no theme's id, so it shows whether a failed parse wrote to the output. The three
    // refusals cover a settings name in the wrong case, a settings name given as a display name,
    // and a theme that is not offered.
    int32_t id = 42;
    EXPECT_FALSE(ParseThemeConfigName("NEON", id));
    EXPECT_FALSE(ParseThemeDisplayName("sombre", id));
    EXPECT_FALSE(ParseThemeDisplayName("classic", id));
    EXPECT_EQ(id, 42);
    EXPECT_TRUE(ParseThemeDisplayName("nEoN", id));
    EXPECT_EQ(id, kThemeNeon);
}

TEST(ThemeNames, TheChooserShowsSystemOrTheAppliedTheme) {
    // Only a request for System is shown as requested; otherwise the label names the applied
    // theme.
    EXPECT_EQ(ThemeButtonLabel(kThemeSystem, kThemeLight), "System");
    EXPECT_EQ(ThemeButtonLabel(kThemeNeon, kThemeNeon), "Neon");
    EXPECT_EQ(ThemeButtonLabel(kThemeLight, kThemeDark), "Dark");  // applied lags a tick behind
}

TEST(ThemeNames, ChooserLabelPerForm) {
    struct Case {
        int32_t level, requested, applied, form;
        const char* label;
    };
    // Form 0 joins level and theme, form 1 keeps the theme alone and form 2 gives an empty label.
    for (const Case& c : {Case{1, kThemeDark, kThemeDark, 0, "Complete \u00b7 Dark"},
                          Case{0, kThemeSystem, kThemeLight, 0, "Essential \u00b7 System"},
                          Case{0, kThemeNeon, kThemeNeon, 1, "Neon"}, Case{1, kThemeNeon, kThemeNeon, 2, ""}})
        EXPECT_EQ(ChooserLabel(c.level, c.requested, c.applied, c.form), c.label) << c.form;
}

TEST(ThemeNames, ChooserTooltipTellsTheSystemSettingAndTheToggle) {
    const std::string how =
        "\nClick to choose the interface and the theme (also in View > Interface and View > Theme).";
    EXPECT_EQ(ChooserTooltip(0, kThemeDark, kThemeDark, ""), "Interface: Essential\nTheme: Dark" + how);
    // A non-empty key text adds the toggle line after the common hint; with an empty one, as above
    // and below, the tooltip ends at the hint.
    EXPECT_EQ(ChooserTooltip(1, kThemeSystem, kThemeLight, "F9"),
              "Interface: Complete\nTheme: System (Light, as the system is set to light)" + how +
                  "\nToggle Essential / Complete: F9");
    EXPECT_EQ(ChooserTooltip(1, kThemeSystem, kThemeDark, ""),
              "Interface: Complete\nTheme: System (Dark, as the system is set to dark or says nothing)" + how);
}
