// How a track's OpenColorIO input space is told to people and read from scripts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "colour/builtin_colour_spaces.h"
#include "colour/input_space_notes.h"

namespace {

TEST(InputSpaceNotes, TheNoteSaysWhatIsMissingAndWhatIsShownMeanwhile) {
    struct Case {
        InputSpaceStatus status;
        int32_t builtin;
        std::string note;
    };
    const Case cases[] = {
        {{"ACEScg", InputSpaceSource::Builtin, "LogC9", 0, true}, 0, "\"LogC9\" is not in this OCIO config"},
        {{"plate", InputSpaceSource::FileRule, "", -1, false}, 1, "shown as sRGB until the OCIO display"},
        {{"ACES2065-1", InputSpaceSource::File, "gone", 2, false},
         1,
         "\"gone\" is not in this OCIO config; shown as sRGB; pick it to show it"},
        {{"plate", InputSpaceSource::FileRule, "", -1, false}, 9, "shown as ? until the OCIO display"},
        {{}, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(InputSpaceNoteText(c.status, c.builtin), c.note);
    // An index without a built-in name must not be read past the list: the label falls back to a
    // dash here, where the note uses a question mark.
    EXPECT_EQ(InputStageLabel("plate", true, BuiltinInputSpaceNames(), 9), "plate (shown as -)");
    // With the flag false the built-in index has no say: 1 is sRGB, yet the label points to
    // ACEScg.
    EXPECT_EQ(InputStageLabel("plate", false, BuiltinInputSpaceNames(), 1), "plate \u2192 ACEScg");
}

TEST(InputSpaceNotes, StateKeysNameTheSpaceItsSourceAndTheNameTheConfigLacks) {
    nlohmann::json named;
    WriteInputSpaceKeys(named, {"plate", InputSpaceSource::FileRule, "LogC9", -1, true});
    EXPECT_EQ(named, nlohmann::json::parse(R"({"input_space_name": "plate", "input_space_name_from": "file_rule",
        "input_space_name_shown": true, "input_space_name_unknown": "LogC9"})"));
    nlohmann::json none;
    // An empty name overrides the other fields: the source becomes null although it is Chosen, and
    // shown becomes false although true was passed. The unknown key is left out because no name is
    // missing.
    WriteInputSpaceKeys(none, {"", InputSpaceSource::Chosen, "", -1, true});
    EXPECT_EQ(none, nlohmann::json::parse(R"({"input_space_name": null, "input_space_name_from": null,
        "input_space_name_shown": false})"));
}

TEST(InputSpaceNotes, ScriptValuesAreAutoShortNamesOrSpacesOfTheConfig) {
    OcioConfigListing listing;
    listing.colour_spaces = {"ACEScg", "sRGB Texture"};
    // The alias lists run parallel to colour_spaces, so "srgb_tx" at position 1 belongs to "sRGB
    // Texture".
    listing.aliases = {{}, {"srgb_tx"}};
    struct Case {
        nlohmann::json value;
        bool with_config;
        // Expected kinds are 0 for a refusal with its error, 1 for Auto, 2 for a built-in space
        // and 3 for a space of the config. The index counts within the list the kind selects, and
        // is -1 for a refusal or Auto.
        ColorSpaceValue parsed;
    };
    const std::string long_refusal =
        "unknown color space: neither a built-in input space nor a color space of the OCIO config in use";
    // "Auto" is matched with its capital, so "auto" is looked up as a space name and refused.
    // "Rec709" gives built-in 5 with or without a config, while "SRGB_TX" finds the alias
    // regardless of case and gives config index 1.
    const Case cases[] = {
        {3, true, {0, -1, "value must be a color space name (a string)"}},
        {"", true, {0, -1, "value is empty"}},
        {"Auto", false, {1, -1, ""}},
        {"Rec709", false, {2, 5, ""}},
        {"Rec709", true, {2, 5, ""}},
        {"auto", false, {0, -1, "unknown color space"}},
        {"auto", true, {0, -1, long_refusal}},
        {"linear", false, {0, -1, "unknown color space"}},
        {"SRGB_TX", true, {3, 1, ""}},
    };
    for (const Case& c : cases) {
        // A null listing means that no config is in use, which also selects the shorter refusal
        // sentence.
        const ColorSpaceValue parsed = ParseColorSpaceValue(c.value, c.with_config ? &listing : nullptr);
        EXPECT_EQ(parsed.kind, c.parsed.kind) << c.value.dump();
        EXPECT_EQ(parsed.index, c.parsed.index) << c.value.dump();
        EXPECT_EQ(parsed.error, c.parsed.error) << c.value.dump();
    }
    // The same word is refused in the table above when there is no listing.
    EXPECT_EQ(ParseColorSpaceValue("linear", &listing).kind, 2);  // through the built-in aliases
}

}  // namespace
