/*
 * Covers the two stored forms of the framing guides, a packed 32-bit word and a JSON object, and
 * the two ways of reading the JSON. FramingGuidesFromJson takes a whole document and falls back to
 * defaults, while ParseFramingGuides takes the object itself, reports an exact error text and
 * leaves its target alone on failure.
 */
#include "model/framing_guides.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

TEST(FramingGuidesTest, WordPacksAndUnpacks) {
    const FramingGuides g{3, true, false, 45};
    // The mask sits in the low three bits, the safe areas in bit 3, the cross in bit 4 and the
    // opacity from bit 8: 3 + 8 + 45 * 256 = 11531.
    EXPECT_EQ(FramingGuidesWord(g), 3u | (1u << 3) | (45u << 8));
    EXPECT_EQ(FramingGuidesOfWord(FramingGuidesWord(g)), g);
    // Packing caps the opacity at 100, so 250 never reaches the word.
    EXPECT_EQ(FramingGuidesWord({0, false, false, 250}) >> 8, 100u);
    EXPECT_EQ(FramingGuidesOfWord(7u | (60u << 8)).mask, 0u);  // beyond the masks reads as none
    // 0x3C00 is 60 << 8: no mask, both switches off and opacity 60, which are the defaults.
    EXPECT_FALSE(FramingGuidesDifferFromDefaults(0x3C00));
    EXPECT_TRUE(FramingGuidesDifferFromDefaults(0x3C00 | (1u << 4)));
}

TEST(FramingGuidesTest, JsonRoundTripAndLenientDocumentRead) {
    const FramingGuides g{2, false, true, 80};
    const json object = FramingGuidesToJson(g);
    // The object also carries "on", which is not one of the four values g is built from. The
    // reader has to accept it for the round trip to hold.
    EXPECT_EQ(object, json::parse(R"({"on":true,"mask":"2.39","safe_areas":false,"center_cross":true,"opacity":80})"));
    EXPECT_EQ(FramingGuidesFromJson(json{{"framing_guides", object}}), g);
    // A refused member gives the defaults, not half of it.
    EXPECT_EQ(FramingGuidesFromJson(json::parse(R"({"framing_guides":{"mask":"2.39","opacity":101}})")),
              FramingGuides{});
    EXPECT_EQ(FramingGuidesFromJson(json::parse(R"({"framing_guides":{"mask":"off","extra":1}})")), FramingGuides{});
    EXPECT_EQ(FramingGuidesFromJson(json::array()), FramingGuides{});
}

TEST(FramingGuidesTest, StrictParseNamesTheProblem) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"([])", "the guides must be an object"},
        {R"({"zoom":1})", "unknown field 'zoom' (expected off, mask, safe_areas, center_cross, opacity)"},
        {R"({"off":1})", "'off' must be a boolean"},
        {R"({"mask":"3:2"})", "'mask' must be one of none, 1.85, 2.39, 16:9, 4:3, 1:1"},
        {R"({"safe_areas":"yes"})", "'safe_areas' must be a boolean"},
        {R"({"opacity":-1})", "'opacity' must be a number from 0 to 100"},
    };
    for (const Case& c : cases) {
        // Starting from values other than the defaults shows both a partial write and a reset when
        // the parse fails.
        FramingGuides g{1, true, true, 50};
        std::string error;
        EXPECT_FALSE(ParseFramingGuides(g, json::parse(c.json), error, true)) << c.json;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(g, (FramingGuides{1, true, true, 50}));
    }
    FramingGuides g{1, true, true, 50};
    std::string error;
    // "off" clears the mask and both switches, yet the opacity beside it is still taken, with 33.6
    // rounded to 34.
    EXPECT_TRUE(ParseFramingGuides(g, json::parse(R"({"off":true,"opacity":33.6})"), error, true));
    EXPECT_EQ(g, (FramingGuides{0, false, false, 34}));
}
