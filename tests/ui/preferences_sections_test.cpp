// The Preferences search and page reset, and the interface level switch's
// measures: the pure parts of the Preferences window and the bar.
#include <gtest/gtest.h>

#include "settings/preference_keys.h"
#include "ui/level_switch.h"
#include "ui/preferences/preferences_save_pacer.h"
#include "ui/preferences/preferences_sections.h"

namespace {

TEST(PreferencesSearchTest, FindsSectionsByTitleControlOrSynonym) {
    struct Case {
        const char* query;
        std::vector<int32_t> sections;
    };
    const std::vector<Case> cases = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"   ", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"scene-linear", {kPrefsColor}},
        {"  Drop-Frame ", {kPrefsPlayback}},
        {"cache", {kPrefsCache}},
        {"shortcut", {kPrefsKeyboard}},  // only through the synonym
        {"memory", {kPrefsCache}},
        {"browse", {kPrefsGeneral, kPrefsWatermark}},
        {"nothing holds this", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterPreferencesSections(c.query, kPreferencesPlatform), c.sections) << c.query;
}

TEST(PreferencesSearchTest, AControlOfAnotherSystemIsNotFound) {
    EXPECT_TRUE(FilterPreferencesSections("DWM", "linux").empty());
    EXPECT_EQ(FilterPreferencesSections("DWM", "windows"), std::vector<int32_t>{kPrefsPlayback});
}

TEST(PreferencesSearchTest, TheVisibleLabelLeavesTheHiddenPartOut) {
    EXPECT_EQ(StripImGuiId("Updates##check"), "Updates");
    EXPECT_EQ(StripImGuiId("Close  ##x"), "Close");
    EXPECT_EQ(StripImGuiId("##only_id"), "##only_id");
    EXPECT_EQ(StripImGuiId("#"), "#");
    EXPECT_FALSE(TextMatchesQuery("Anything", ""));
    EXPECT_TRUE(TextMatchesQuery("Real-Time Playback (Drop Frames)", "drop FRAMES"));
}

// A control's declared words find it as its label does: each word whole or
// in part, in any case, through the synonyms too, never across two words.
TEST(PreferencesSearchTest, DeclaredWordsFindTheControlAsItsLabelDoes) {
    const PreferencesSearchEntry worded{kPrefsPlayback, "Pause at the end##p", nullptr,
                                        "repeat, stop at end,ram limit"};
    const PreferencesSearchEntry plain{kPrefsGeneral, "Updates", nullptr, nullptr};
    const struct {
        const char* query;
        bool worded;
        bool plain;
    } cases[] = {
        {"pause", true, false},          // the label
        {"REPEAT", true, false},         // a word, in any case
        {" stop at ", true, false},      // part of a word
        {"memory", true, false},         // a synonym's expansion found in a word
        {"repeat, stop", false, false},  // never across two words
        {",", false, false},
        {"##p", false, false},  // the label's hidden id
        {"update", false, true},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchEntryMatches(worded, c.query), c.worded) << '"' << c.query << '"';
        EXPECT_EQ(SearchEntryMatches(plain, c.query), c.plain) << '"' << c.query << '"';
    }
    EXPECT_EQ(DeclaredSearchWords(worded), (std::vector<std::string>{"repeat", "stop at end", "ram limit"}));
    EXPECT_TRUE(DeclaredSearchWords(plain).empty());
    EXPECT_TRUE(DeclaredSearchWords({kPrefsGeneral, "Updates", nullptr, " , ,"}).empty()) << "no empty word";
}

// A drawn control takes the words declared for its label on its own page
// only: the same label elsewhere keeps its own.
TEST(PreferencesSearchTest, ADrawnControlIsMarkedByTheWordsOfItsPage) {
    const PreferencesSearchEntry index[] = {
        {kPrefsGeneral, "Browse...", nullptr, nullptr},
        {kPrefsWatermark, "Browse...", nullptr, "logo picture"},
    };
    EXPECT_TRUE(PreferenceControlMatches(index, kPrefsWatermark, "Browse...##logo", "logo"));
    EXPECT_FALSE(PreferenceControlMatches(index, kPrefsGeneral, "Browse...", "logo"));
    EXPECT_TRUE(PreferenceControlMatches(index, kPrefsGeneral, "Browse...", "brow")) << "the label itself";
    EXPECT_FALSE(PreferenceControlMatches(index, kPrefsWatermark, "Clear", "logo")) << "another control";
}

TEST(PreferencesResetTest, PutsBackOnlyThePagesOwnSettings) {
    const PreferenceValues defaults;
    PreferenceValues values;
    values.timecode_drop_frame = true;
    values.sequence_default_fps = 30.0f;
    values.ram_limit_gb = 4;
    values.user_name = "Kept";
    values.essential_level = true;
    EXPECT_TRUE(ResetPreferencesSection(kPrefsPlayback, values, defaults));
    EXPECT_FALSE(values.timecode_drop_frame);
    EXPECT_EQ(values.sequence_default_fps, 24.0f);
    EXPECT_EQ(values.ram_limit_gb, 4) << "another page";
    EXPECT_FALSE(ResetPreferencesSection(kPrefsPlayback, values, defaults)) << "nothing left to put back";
    EXPECT_FALSE(ResetPreferencesSection(kPrefsKeyboard, values, defaults));
    EXPECT_TRUE(ResetPreferencesSection(kPrefsCache, values, defaults));
    EXPECT_EQ(values.user_name, "Kept");
    EXPECT_TRUE(values.essential_level) << "the level is never reset";
}

// A declared control stands where a layout draws it: a page draws the
// toggles and sliders of its runs and nothing else of them, the tabs draw
// toggles alone. One placed otherwise is never drawn, and no page says so.
TEST(PreferencesDeclaredRunsTest, EachRunHoldsOnlyWhatItsLayoutDraws) {
    for (const PreferenceKey& row : PreferenceKeys()) {
        const PreferenceControl& control = row.place.control;
        SCOPED_TRACE(row.key);
        if (control.kind != ControlKind::Own) {
            EXPECT_NE(control.page, PageRows::None) << "a declared control in no run of its page";
            EXPECT_NE(row.place.label, nullptr) << "a declared control without its label";
        }
        if (control.page != PageRows::None) EXPECT_NE(control.kind, ControlKind::Own) << "in a run, drawn as nothing";
        if (control.tab != TabRows::None) EXPECT_EQ(control.kind, ControlKind::Toggle) << "the tabs draw toggles alone";
    }
}

TEST(PreferencesSavePacerTest, WritesAtMostEveryHalfSecondAndNeverLosesTheLastChange) {
    PreferencesSavePacer pacer;
    EXPECT_TRUE(pacer.Changed(10.0)) << "the first change is written at once";
    EXPECT_FALSE(pacer.Changed(10.1));
    EXPECT_FALSE(pacer.Changed(10.3));
    EXPECT_FALSE(pacer.Due(10.45));
    EXPECT_TRUE(pacer.Due(10.5)) << "the held change, half a second on";
    EXPECT_FALSE(pacer.Due(10.9)) << "nothing held";
    EXPECT_FALSE(pacer.Changed(10.7));
    EXPECT_TRUE(pacer.Flush(10.8)) << "closing writes what is held";
    EXPECT_FALSE(pacer.Flush(10.9));
}

TEST(LevelSwitchTest, WidthFollowsTheLabelsAndTheScale) {
    EXPECT_FLOAT_EQ(LevelSwitchWidth(1.0f, 60.0f, 70.0f), 186.0f);
    EXPECT_FLOAT_EQ(LevelSwitchWidth(0.0f, 60.0f, 70.0f), 186.0f) << "no scale counts as 1";
    EXPECT_FLOAT_EQ(LevelSwitchWidth(2.0f, 60.0f, 70.0f), 4.0f + 130.0f + 96.0f + 12.0f);
    EXPECT_NE(LevelSwitchTooltip("Ctrl+E").find("[Ctrl+E]"), std::string::npos);
}

}  // namespace
