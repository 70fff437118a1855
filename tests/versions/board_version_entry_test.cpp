// A department's version entries as a pipeline sends them: loose JSON read
// member by member, odd values keeping their defaults, never refused whole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "versions/board_version_entry.h"

namespace {

using nlohmann::json;

TEST(BoardVersionSpecs, ValuesWithNothingUsableGiveNoRecord) {
    // The last two values are an object whose path is a number, which counts as no path, and a
    // usable entry that lies two arrays deep.
    for (const json& value : {json(nullptr), json("a.mov"), json(3), json(true), json::array(), json::object(),
                              json{{"path", 7}}, json::array({json::array({{{"path", "a.mov"}}})})})
        EXPECT_TRUE(BoardVersionSpecsFromJson(value).empty()) << value.dump();
}

TEST(BoardVersionSpecs, AnEntryOnItsOwnTakesTheDefaults) {
    const auto specs = BoardVersionSpecsFromJson(json{{"path", "/s/a.mov"}, {"version", 4}});
    ASSERT_EQ(specs.size(), 1u);
    // The version was sent as the number 4. It is not turned into text, so the default name
    // stands.
    EXPECT_EQ(specs[0].version, "v01");
    EXPECT_EQ(specs[0].path, "/s/a.mov");
    EXPECT_TRUE(specs[0].version_id.empty());
    EXPECT_TRUE(specs[0].id.empty());
    EXPECT_TRUE(specs[0].available);
    EXPECT_TRUE(specs[0].playlist);
    EXPECT_FALSE(specs[0].active);
    EXPECT_EQ(specs[0].x_tracking, TrackingMetadata{});
}

TEST(BoardVersionSpecs, FlagsTakeOnlyBooleans) {
    struct Case {
        json entry;
        bool available, playlist, active;
    };
    // The first entry has no path, yet available set to false is enough for a record. The second
    // shows that an unavailable version stays out of the playlist even when playlist is true. In
    // the third, 0 and the text "true" are not booleans, so available stays true and active stays
    // false.
    for (const Case& c : {Case{{{"available", false}}, false, false, false},
                          Case{{{"available", false}, {"path", "a"}, {"playlist", true}}, false, false, false},
                          Case{{{"path", "a"}, {"available", 0}, {"active", "true"}}, true, true, false},
                          Case{{{"path", "a"}, {"playlist", false}, {"active", true}}, true, false, true}}) {
        const auto specs = BoardVersionSpecsFromJson(c.entry);
        // specs[0] is read next, so an empty list has to end the test here.
        ASSERT_EQ(specs.size(), 1u) << c.entry.dump();
        EXPECT_EQ(specs[0].available, c.available) << c.entry.dump();
        EXPECT_EQ(specs[0].playlist, c.playlist) << c.entry.dump();
        EXPECT_EQ(specs[0].active, c.active) << c.entry.dump();
    }
}

TEST(BoardVersionSpecs, AnArrayIsReadInOrderOneLevelDeep) {
    // Of the four elements, the number and the inner array are passed over without ending the
    // reading, so the last entry becomes specs[1].
    const json list = json::array({json{{"path", "first.mov"}}, 5, json::array({json{{"path", "inner.mov"}}}),
                                   json{{"available", false}, {"version", "v07"}}});
    const auto specs = BoardVersionSpecsFromJson(list);
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].path, "first.mov");
    EXPECT_EQ(specs[1].version, "v07");
    EXPECT_FALSE(specs[1].available);
}

TEST(BoardVersionSpecs, TrackingLinksAreReadFromAnObjectOnly) {
    // A text in place of the object costs only the links; the entry itself is still read.
    EXPECT_EQ(BoardVersionSpecsFromJson(json{{"path", "a"}, {"x_tracking", "x"}})[0].x_tracking, TrackingMetadata{});
    const auto specs = BoardVersionSpecsFromJson(json{{"path", "a"}, {"x_tracking", {{"shot_name", "sh010"}}}});
    EXPECT_EQ(specs[0].x_tracking.shot_name, "sh010");
}

}  // namespace
