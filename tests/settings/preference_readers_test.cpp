// The readers and writers of the settings' sub-objects and word-valued keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/burn_in_slots.h"
#include "settings/contact_sheet_preferences.h"
#include "settings/dictation_preferences.h"
#include "settings/ocio_preferences.h"
#include "settings/onion_skin.h"
#include "settings/preference_words.h"
#include "settings/start_preferences.h"
#include "settings/watermark_layout.h"

using nlohmann::json;

// Only a real JSON false turns open_in_running_player off: an absent key, a document that is an
// array and the number 0 all leave it on.
TEST(StartPreferences, MissingOrWrongValuesGiveTheSafeDefaults) {
    EXPECT_TRUE(ReadOpenInRunningPlayer(json::object()));
    EXPECT_TRUE(ReadOpenInRunningPlayer(json::array()));
    EXPECT_TRUE(ReadOpenInRunningPlayer({{"open_in_running_player", 0}}));
    EXPECT_FALSE(ReadOpenInRunningPlayer({{"open_in_running_player", false}}));

    // Both members are of the wrong kind, a string for the flag and a number for the version, so
    // the result has to equal a default record.
    EXPECT_EQ(UpdatePreferencesFromJson({{"check_for_updates", "no"}, {"update_ignored_version", 7}}),
              UpdatePreferences{});
    const UpdatePreferences skipped{false, "1.0.0700"};
    json settings = json::object();
    UpdatePreferencesToJson(settings, skipped);
    EXPECT_EQ(UpdatePreferencesFromJson(settings), skipped);
    settings = json::object();
    UpdatePreferencesToJson(settings, {});
    // For a default record the writer leaves the key out, so the test looks for its absence and
    // not for an empty string.
    EXPECT_FALSE(settings.contains("update_ignored_version"));
}

TEST(PreferenceWords, AutoOffModeIgnoresLetterCaseAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool known;
        int32_t mode;
    };
    // Only letter case is forgiven: "auto " is refused for its trailing blank, and the empty text
    // is refused as well.
    const Case cases[] = {{"auto", true, 0}, {"AUTO", true, 0},   {"Off", true, 1},
                          {"", false, 7},    {"auto ", false, 7}, {"on", false, 7}};
    for (const Case& c : cases) {
        // 7 is no mode of its own, so a refused word must leave it standing, while an accepted
        // word must replace it with 0 or 1.
        int32_t mode = 7;
        EXPECT_EQ(ParseAutoOffMode(c.text, mode), c.known) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}

TEST(PreferenceWords, DismissedNoticesHaveNamesOnlyForTheirThreeBits) {
    // All 32 bits are set, yet three names come out: bits without a name are dropped without a
    // sign, as bit 5 alone shows on the next line.
    EXPECT_EQ(DismissedNoticeNames(0xFFFFFFFFu), (std::vector<std::string>{"alpha", "layers", "ram_fit"}));
    EXPECT_TRUE(DismissedNoticeNames(1u << 5).empty());
    EXPECT_EQ(DismissedNoticeBit("layers"), 4);
    // Letter case counts here, unlike in ParseAutoOffMode, and -1 stands for a name that is not
    // known.
    EXPECT_EQ(DismissedNoticeBit("Layers"), -1);
}

TEST(BurnInSpecJson, SlotsAreNamedInThreeWaysAndUnknownKeysAreReported) {
    BurnInSpec spec = BurnInSpec::Empty();
    std::vector<std::string> unknown;
    // TopLeft, tc and bottom_right are three spellings of slot keys. The br member addresses the
    // same slot as bottom_right, and nlohmann::json keeps keys sorted, so br comes after it in the
    // object; its number 5 must not clear the text already read.
    BurnInSpecFromJson(unknown,
                       {{"TopLeft", "{clip}"},
                        {"tc", "{shot}"},
                        {"bottom_right", "{fps}"},
                        {"br", 5},  // not a text: ignored
                        {"scale", 2},
                        {"background", "no"},
                        {"enabled", true},
                        {"colour", "red"}},
                       spec);
    EXPECT_EQ(spec.slots[kBurnInTopLeft], "{clip}");
    EXPECT_EQ(spec.slots[kBurnInTopCenter], "{shot}");
    EXPECT_EQ(spec.slots[kBurnInBottomRight], "{fps}");
    EXPECT_EQ(spec.scale, 2.0f);
    // "no" is a text and not a boolean, so the flag is still true after the read.
    EXPECT_TRUE(spec.background);
    // Only a key that means nothing is reported. The known keys br and background had values of
    // the wrong kind and are absent from this list.
    EXPECT_EQ(unknown, std::vector<std::string>{"colour"});

    BurnInSpec read_back = BurnInSpec::Empty();
    // The second spec starts empty as well, so the slot texts and the scale of 2 can reach it only
    // through the written JSON.
    BurnInSpecFromJson(unknown, BurnInSpecToJson(spec), read_back);
    EXPECT_EQ(read_back, spec);
    EXPECT_EQ(BurnInSlotIndex("bottomcenter"), kBurnInBottomCenter);
    EXPECT_EQ(BurnInSlotIndex("middle"), -1);
}

TEST(DictationSettingsJson, LanguageAndMirrorFollowTheirRules) {
    struct Case {
        json object;
        DictationSettings expected;
    };
    // 256 characters is the longest mirror accepted. One more, and the text is dropped whole
    // instead of being cut to 256.
    const std::string mirror_256(256, 'm');
    // The expected records hold the flag, the language code and the mirror. "es" becomes 3, but
    // the number 3 in the JSON is not a language word and gives 0. A bad member falls back to its
    // default.
    const Case cases[] = {
        {{{"enabled", true}, {"language", "es"}}, {true, 3, ""}},
        {{{"enabled", "yes"}, {"language", 3}}, {false, 0, ""}},
        {{{"language", "FR"}}, {false, 0, ""}},  // exact codes only
        {{{"model_mirror", mirror_256}}, {false, 0, mirror_256}},
        {{{"model_mirror", mirror_256 + "m"}}, {false, 0, ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DictationSettingsFromJson({{"dictated_notes", c.object}}), c.expected) << c.object.dump();
    // When dictated_notes is not an object at all, the whole record falls back to its defaults.
    EXPECT_EQ(DictationSettingsFromJson({{"dictated_notes", "on"}}), DictationSettings{});

    json settings = json::object();
    DictationSettingsToJson(settings, {true, 2, ""});
    // Code 2 is written as the word "en". The comparison covers the whole object, so it also
    // proves that an empty mirror writes no model_mirror key.
    EXPECT_EQ(settings["dictated_notes"], (json{{"enabled", true}, {"language", "en"}}));
}

TEST(OcioPreferences, RefusalsSayWhatIsWrong) {
    struct Case {
        json value;
        const char* error;
    };
    const Case cases[] = {
        {"builtin", "ocio_config is not an object"},
        {json::object(), "ocio_config has no source"},
        {{{"source", 3}}, "ocio_config has no source"},
        {{{"source", "web"}}, "ocio_config has an unknown source"},
        {{{"source", "builtin"}}, "ocio_config has no name"},
        {{{"source", "file"}, {"path", 5}}, "ocio_config has no path"},
        {{{"source", "file"}, {"path", ""}}, "ocio_config: the config path is empty"},
        {{{"source", "file"}, {"path", "/c/looks.txt"}}, "ocio_config: not an OCIO config (a .ocio or .ocioz file)"},
        {{{"source", "file"}, {"path", "/c/" + std::string(4090, 'p') + ".ocio"}},
         "ocio_config: the config path is too long"},
        {{{"source", "file"}, {"path", "/c/a\tb.ocio"}}, "ocio_config: path holds a control character"},
        {{{"source", "builtin"}, {"name", "a\tb"}}, "ocio_config: a built-in config name starts with ocio://"},
        {{{"source", "builtin"}, {"name", "ocio://" + std::string(300, 'n')}},
         "ocio_config: the built-in config name is too long"},
    };
    for (const Case& c : cases) {
        std::string error = "an earlier problem";  // the refusal replaces it
        // A refusal gives back an empty choice, the same as a stored null does, so the error text
        // is what tells the two apart.
        EXPECT_TRUE(OcioConfigChoiceFromJson(c.value, error).Empty()) << c.value.dump();
        EXPECT_EQ(error, c.error) << c.value.dump();
    }

    // A refusal without a text to fill must still return the empty choice and not write through
    // the null pointer.
    EXPECT_TRUE(RefuseOcioConfigChoice(nullptr, "no text to write to").Empty());
    // A successful read clears the old message, so an empty text after the call means that nothing
    // was refused. The path ends in .OCIOZ, which shows that the ending is matched without regard
    // to letter case.
    std::string error = "left from an earlier read";
    const OcioConfigChoice file = OcioConfigChoiceFromJson({{"source", "file"}, {"path", "/c/s.OCIOZ"}}, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(OcioConfigChoiceFromJson(OcioConfigChoiceToJson(file), error), file);
    // Null is no configuration: nothing to refuse, and it is written back as null.
    EXPECT_TRUE(OcioConfigChoiceFromJson(nullptr, error).Empty());
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(OcioConfigChoiceToJson(OcioConfigChoice{}).is_null());

    // The members are judged one by one: the number for display is dropped and reported, while
    // "Film" beside it is kept. An empty look is no problem.
    EXPECT_EQ(OcioViewFromJson({{"display", 3}, {"view", "Film"}, {"look", ""}}, error),
              (OcioViewChoice{"", "Film", ""}));
    EXPECT_EQ(error, "ocio_view.display is not a string");
    // Emptied before the next read, so the message checked below can only come from that read.
    error.clear();
    // 256 bytes is one more than the limit of 255 named in the message.
    OcioViewFromJson({{"display", "sRGB"}, {"view", std::string(256, 'v')}}, error);
    EXPECT_EQ(error, "ocio_view.view is longer than 255 bytes");
    error.clear();
    // Absent members become empty texts without a complaint; only a present member can be refused.
    const OcioViewChoice view = OcioViewFromJson({{"display", "sRGB"}}, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(view, (OcioViewChoice{"sRGB", "", ""}));
}

TEST(WatermarkLayoutJson, ACellIsTakenFromTheGridOrElseFromTheFixedPosition) {
    struct Case {
        json settings;
        int32_t fixed_pos;
        int32_t cell;
    };
    // Without a usable watermark_cell the fixed positions 0 to 4 become the cells 0, 2, 6, 8 and
    // 4, the corners and the middle of a grid of nine. A stored cell wins when it is a whole
    // number from 0 to 8: 4.0 counts as 4, while 4.5, 9 and -1 fall back, so 4.5 with position 1
    // gives 2.
    const Case cases[] = {
        {json::object(), 0, 0},
        {json::object(), 1, 2},
        {json::object(), 2, 6},
        {json::object(), 3, 8},
        {json::object(), 4, 4},
        {{{"watermark_cell", 5}}, 0, 5},
        {{{"watermark_cell", 9}}, 3, 8},
        {{{"watermark_cell", 4.0}}, 1, 4},
        {{{"watermark_cell", 4.5}}, 1, 2},
        {{{"watermark_cell", -1}}, 4, 4},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case keeps a cell read in one case from passing for the result
        // of the next.
        WatermarkLayout layout;
        std::vector<WatermarkPreset> presets;
        WatermarkLayoutFromJson(c.settings, c.fixed_pos, layout, presets);
        EXPECT_EQ(layout.cell, c.cell) << c.settings.dump() << " " << c.fixed_pos;
    }
}

TEST(WatermarkLayoutJson, LegibilityWordsKeepTheirOrderAndPresetsAreReplacedOnlyByAnArray) {
    WatermarkLayout layout;
    std::vector<WatermarkPreset> presets{{"Kept", {}}};
    // The text "none" is not a list, so the preset put in beforehand stays.
    WatermarkLayoutFromJson({{"watermark_legibility", "off"}, {"watermark_presets", "none"}}, 2, layout, presets);
    EXPECT_EQ(layout.legibility, 0);
    EXPECT_EQ(presets.size(), 1u);
    // An empty array is still an array and replaces the list, which empties it. The word is
    // accepted in capitals.
    WatermarkLayoutFromJson({{"watermark_legibility", "OUTLINE"}, {"watermark_presets", json::array()}}, 2, layout,
                            presets);
    EXPECT_EQ(layout.legibility, 1);
    EXPECT_TRUE(presets.empty());
    // The layout is carried from call to call: the unknown word leaves the 1 that "OUTLINE" set
    // just before.
    WatermarkLayoutFromJson({{"watermark_legibility", "glow"}}, 2, layout, presets);
    EXPECT_EQ(layout.legibility, 1);

    layout.legibility = 2;
    json settings = json::object();
    WatermarkLayoutToJson(settings, layout, presets);
    EXPECT_EQ(settings["watermark_legibility"], "shadow");
}

TEST(OnionSkinJson, MembersAreTakenByKind) {
    // The second argument supplies what the JSON cannot. 1.5 is no whole number, so after keeps
    // its default of 2, and the text "on" is no boolean, so tint stays true.
    const OnionSkinSettings read =
        ReadOnionSkinSettings({{"before", 4}, {"after", 1.5}, {"opacity", 0.25}, {"tint", "on"}}, {});
    EXPECT_EQ(read, (OnionSkinSettings{4, 2, 0.25f, true}));
    // A value that is no object returns the passed settings unchanged.
    EXPECT_EQ(ReadOnionSkinSettings("thin", read), read);
    EXPECT_EQ(ReadOnionSkinSettings(OnionSkinSettingsToJson(read), {}), read);
}

TEST(ContactSheetJson, SettingsAreTakenByKindAndADamagedPositionIsLeftOutAlone) {
    // A whole number will do for the width, but 0 is not taken as false for labels, and 1.5 is not
    // taken as a storyboard mode.
    const ContactSheetSettings settings = ReadContactSheetSettings(
        {{"contact_sheet_card_w", 300}, {"contact_sheet_labels", 0}, {"contact_sheet_storyboard_mode", 1.5}}, {});
    EXPECT_EQ(settings.card_w, 300.0f);
    EXPECT_TRUE(settings.labels);
    EXPECT_EQ(settings.storyboard_mode, 0);
    // The card width is raised or lowered into 80..960; the storyboard mode is
    // 0 or 1, anything else keeps what was there.
    const std::vector<std::pair<nlohmann::json, ContactSheetSettings>> cases = {
        {{{"contact_sheet_card_w", 50}, {"contact_sheet_storyboard_mode", 2}}, {80.0f, true, true, false, 1}},
        {{{"contact_sheet_card_w", 5000.5}, {"contact_sheet_storyboard_mode", -1}}, {960.0f, true, true, false, 1}},
        {{{"contact_sheet_card_w", 80u}, {"contact_sheet_storyboard_mode", 0u}}, {80.0f, true, true, false, 0}},
    };
    for (const auto& [stored, read] : cases) {
        // The starting record has width 220 and mode 1, so 80 or 960 can only come from the stored
        // width, and mode 1 only from the start.
        const ContactSheetSettings got = ReadContactSheetSettings(stored, {220.0f, true, true, false, 1});
        EXPECT_EQ(got.card_w, read.card_w) << stored.dump();
        EXPECT_EQ(got.storyboard_mode, read.storyboard_mode) << stored.dump();
    }

    // Reading adds to the map: /kept.mov stays beside the new entry. /a.mov has no x, which
    // becomes 0, and its y of 7 is not shifted, since the layout is marked as centred.
    ContactSheetCardPositions positions{{"/kept.mov", {1, 2}}};
    ReadContactSheetPositions(
        {{"contact_sheet_positions", {{"/a.mov", {{"y", 7}}}}}, {"contact_sheet_layout_centered", true}}, positions);
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions.at("/a.mov"), (ContactSheetPoint{0, 7}));
    // A member that is no object is left out whole; a damaged entry alone,
    // the good ones beside it still read (shifted, here, as not centred).
    const ContactSheetCardPositions held = positions;
    // nlohmann::json throws when a value is accessed as the wrong type, so the reader has to deal
    // with the kind before it uses the member.
    EXPECT_NO_THROW(ReadContactSheetPositions({{"contact_sheet_positions", 3}}, positions));
    EXPECT_EQ(positions, held);
    for (const nlohmann::json& damaged :
         {nlohmann::json{{"contact_sheet_positions", {{"/b.mov", {{"x", 100}, {"y", 5}}}, {"/c.mov", 3}}}},
          nlohmann::json{
              {"contact_sheet_positions", {{"/b.mov", {{"x", 100}, {"y", 5}}}, {"/c.mov", {{"x", "1"}}}}}}}) {
        ContactSheetCardPositions read = held;
        EXPECT_NO_THROW(ReadContactSheetPositions(damaged, read)) << damaged.dump();
        ContactSheetCardPositions expected = held;
        // Without the centred mark x is lowered by 12, from 100 to 88, while y stays 5. The
        // damaged /c.mov adds no entry.
        expected["/b.mov"] = {88, 5};
        EXPECT_EQ(read, expected) << damaged.dump();
    }
}

TEST(ContactSheetJson, PositionsBeyondTheLimitLoseThePathsNotInThePlaylistFirst) {
    ContactSheetCardPositions positions{{"/a", {1, 1}}, {"/b", {2, 2}}, {"/c", {3, 3}}, {"/d", {4, 4}}};
    // Four entries against a limit of 3: one has to go, and /b and /c are both outside the
    // playlist.
    TrimContactSheetPositions(positions, {"/a", "/d"}, 3);
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions.count("/b"), 0u);  // the first path gone from the playlist
    EXPECT_EQ(positions.count("/a") + positions.count("/d"), 2u);
    // Now /a, /c and /d are left for one place. /c goes as the path outside the playlist, and then
    // /d leaves although it is in the playlist, because the limit holds for those paths too.
    TrimContactSheetPositions(positions, {"/a", "/d"}, 1);
    EXPECT_EQ(positions, (ContactSheetCardPositions{{"/a", {1, 1}}}));
    TrimContactSheetPositions(positions, {}, 5);
    EXPECT_EQ(positions.size(), 1u);  // within the limit: nothing leaves
}
