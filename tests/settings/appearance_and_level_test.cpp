/*
 * Checks two choices kept in the settings file: the colour theme and the interface level. For
 * each, the pure conversions between JSON and number come first, then the functions that read the
 * real file in the fixture's profile. Unknown or damaged input falls back to the dark theme or the
 * complete level without an error. The chosen theme and the level live in state shared by the
 * whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "settings/interface_state_keys.h"
#include "settings/interface_state_level.h"
#include "tests/settings/settings_fixture.h"

using nlohmann::json;

namespace {

// Kept without its line break; the test that uses it adds one, to prove that the log line ends
// there.
constexpr const char* kQuestionLine =
    "[UI] interface level at start: complete (first installation: the question is asked)";

}  // namespace

// ---- Theme choice --------------------------------------------------------------------

TEST(Appearance, LoadsOnlyOfferedThemesAndDarkOtherwise) {
    struct Case {
        json value;
        int32_t id;
    };
    // Words must match exactly: "Neon" and the English "dark" are not known, and 4 is refused
    // although it is the number of the neon theme. "classique" is a known word but not an offered
    // theme, so it loads as dark too.
    const std::vector<Case> cases = {
        {"sombre", kThemeDark},    {"clair", kThemeLight}, {"systeme", kThemeSystem}, {"neon", kThemeNeon},
        {"classique", kThemeDark}, {"Neon", kThemeDark},   {"dark", kThemeDark},      {4, kThemeDark},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppearanceFromJson(json{{"appearance", c.value}}), c.id) << c.value.dump();
    }
    EXPECT_EQ(AppearanceFromJson(json::object()), kThemeDark);
    // A root that is not an object gives the default as well, rather than an exception from the
    // lookup.
    EXPECT_EQ(AppearanceFromJson(json::array({"neon"})), kThemeDark);
}

TEST(Appearance, WritesTheWordOfEachTheme) {
    // Numbers outside the list, such as 9 and -1, are written as "classique". As that word loads
    // as dark, a bad number ends up as the dark theme after a save and a load.
    const std::vector<std::pair<int32_t, const char*>> words = {
        {0, "classique"}, {1, "sombre"}, {2, "clair"}, {3, "systeme"}, {4, "neon"}, {9, "classique"}, {-1, "classique"},
    };
    for (const auto& [id, word] : words) {
        // Starts as a null value, which the JSON library turns into an object on the first write
        // by key.
        json saved;
        AppearanceToJson(saved, id);
        EXPECT_EQ(saved["appearance"], word) << id;
    }
}

TEST(Appearance, SystemResolvesToLightOnlyWhenTheSystemSaysLight) {
    // Only the system choice consults the second argument; an explicit theme, even the classic
    // one, passes through unchanged.
    EXPECT_EQ(ResolveThemeChoice(kThemeSystem, kSystemThemeLight), kThemeLight);
    EXPECT_EQ(ResolveThemeChoice(kThemeSystem, kSystemThemeDark), kThemeDark);
    EXPECT_EQ(ResolveThemeChoice(kThemeSystem, kSystemThemeUnknown), kThemeDark);
    EXPECT_EQ(ResolveThemeChoice(kThemeNeon, kSystemThemeLight), kThemeNeon);
    EXPECT_EQ(ResolveThemeChoice(kThemeClassic, kSystemThemeLight), kThemeClassic);
}

TEST(Appearance, OnlyOfferedThemesCanBeChosen) {
    ASSERT_TRUE(SetThemeIfOffered(kThemeNeon));
    // A refused number leaves the earlier choice in place, as the check for neon below confirms.
    EXPECT_FALSE(SetThemeIfOffered(kThemeClassic));
    EXPECT_FALSE(SetThemeIfOffered(7));
    EXPECT_EQ(ChosenThemeId(), kThemeNeon);
    json saved;
    WriteAppearanceKey(saved);
    EXPECT_EQ(saved["appearance"], "neon");
    // The choice outlives this test, so it is set to dark for the tests that run after it.
    SetThemeIfOffered(kThemeDark);
}

using EarlyAppearanceTest = SettingsFileTest;

TEST_F(EarlyAppearanceTest, ReadsTheFileOnItsOwn) {
    EXPECT_EQ(ReadEarlyAppearance(), kThemeDark);  // no file
    WriteConfig(R"({"appearance": "clair", "dpi_scale": 1.5})");
    EXPECT_EQ(ReadEarlyAppearance(), kThemeLight);
    // Cut off after the comma. The theme word is readable to the eye, but a text that does not
    // parse as a whole counts for nothing.
    WriteConfig(R"({"appearance": "clair",)");
    EXPECT_EQ(ReadEarlyAppearance(), kThemeDark);
}

// ---- Interface level -------------------------------------------------------------------

TEST(InterfaceLevel, ReadsExactWordsAndAsksOnlyOnAFirstInstallation) {
    struct Case {
        bool exists;
        json settings;
        InterfaceLevelReading expected;
    };
    // Only the first row, with no file at all, raises the question. A file without the key, with a
    // misspelt word or of the wrong kind belongs to an existing installation, which gets the
    // complete level and is not asked.
    const std::vector<Case> cases = {
        {false, json(), {kInterfaceComplete, true}},
        {true, json{{"ui_level", "essential"}}, {kInterfaceEssential, false}},
        {true, json{{"ui_level", "complete"}}, {kInterfaceComplete, false}},
        {true, json{{"ui_level", "Essential"}}, {kInterfaceComplete, false}},
        {true, json{{"ui_level", 0}}, {kInterfaceComplete, false}},
        {true, json::object(), {kInterfaceComplete, false}},
        {true, json::array(), {kInterfaceComplete, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterfaceLevelFromJson(c.exists, &c.settings), c.expected) << c.settings.dump();
    }
    // The file exists but there is no document to look at, as opposed to no file: complete, and no
    // question.
    EXPECT_EQ(InterfaceLevelFromJson(true, nullptr), (InterfaceLevelReading{kInterfaceComplete, false}));

    json saved;
    InterfaceLevelToJson(saved, kInterfaceEssential);
    EXPECT_EQ(saved["ui_level"], "essential");
    // A number that is no known level is saved as the complete one.
    InterfaceLevelToJson(saved, 5);
    EXPECT_EQ(saved["ui_level"], "complete");
}

class InterfaceLevelAtStartTest : public SettingsFileTest {
protected:
    // The level and the question flag are global and would leak into later tests; they are reset
    // before the base class takes down its own part.
    void TearDown() override {
        StoreInterfaceLevel(kInterfaceComplete);
        SetAskInterfaceLevel(false);
        SettingsFileTest::TearDown();
    }
};

TEST_F(InterfaceLevelAtStartTest, NoFileAsksTheQuestion) {
    ReadInterfaceLevelAtStart(ConfigPath());
    EXPECT_EQ(InterfaceLevel(), kInterfaceComplete);
    EXPECT_TRUE(AskInterfaceLevel());
    EXPECT_FALSE(IsEssentialInterface());
    EXPECT_NE(LogText().find(std::string(kQuestionLine) + "\n"), std::string::npos) << LogText();
}

TEST_F(InterfaceLevelAtStartTest, AFileWithoutTheKeyIsCompleteWithoutTheQuestion) {
    WriteConfig(R"({"appearance": "neon"})");
    ReadInterfaceLevelAtStart(ConfigPath());
    EXPECT_FALSE(AskInterfaceLevel());
    // The line break straight after "complete" matters: the longer line for a first installation
    // begins with the same words and would otherwise match too.
    EXPECT_NE(LogText().find("[UI] interface level at start: complete\n"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("first installation"), std::string::npos);
}

TEST_F(InterfaceLevelAtStartTest, EssentialIsSetWithItsFlag) {
    WriteConfig(R"({"ui_level": "essential"})");
    ReadInterfaceLevelAtStart(ConfigPath());
    EXPECT_EQ(InterfaceLevel(), kInterfaceEssential);
    EXPECT_TRUE(IsEssentialInterface());
    json saved;
    // Writes the level now in force, so this shows that the word read at the start survives the
    // next save.
    WriteInterfaceLevelKey(saved);
    EXPECT_EQ(saved["ui_level"], "essential");
    EXPECT_NE(LogText().find("[UI] interface level at start: essential\n"), std::string::npos);
}

TEST_F(InterfaceLevelAtStartTest, AnUnreadableOrBrokenFileIsNoFirstInstallation) {
    // The closing brace is missing. The file exists, so the question stays away, but its
    // "essential" is not trusted.
    WriteConfig(R"({"ui_level": "essential")");  // cut short
    ReadInterfaceLevelAtStart(ConfigPath());
    EXPECT_EQ(InterfaceLevel(), kInterfaceComplete);
    EXPECT_FALSE(AskInterfaceLevel());

    // A link cannot be created where a file already stands, so the file goes first.
    std::filesystem::remove(ConfigPath());
    std::filesystem::create_symlink(profile_ + "/nowhere.json", ConfigPath());  // a broken link
    // A plain existence test follows the link and reports nothing there. The link itself must
    // still count as an installation, or the question would come up for a user whose settings are
    // merely out of reach.
    ReadInterfaceLevelAtStart(ConfigPath());
    EXPECT_EQ(InterfaceLevel(), kInterfaceComplete);
    EXPECT_FALSE(AskInterfaceLevel());
    std::filesystem::remove(ConfigPath());
}

TEST(InterfaceLevel, OnlyTheEssentialLevelWithoutOverrideIsEssential) {
    // The second argument is the override: when it is set, even the essential level is treated as
    // complete.
    EXPECT_TRUE(IsEssentialLevel(kInterfaceEssential, false));
    EXPECT_FALSE(IsEssentialLevel(kInterfaceEssential, true));
    EXPECT_FALSE(IsEssentialLevel(kInterfaceComplete, false));
}
