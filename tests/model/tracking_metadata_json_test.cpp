/*
 * Checks how tracking metadata is read from JSON, written back, and limited in depth and size.
 * Reading never fails on a wrong type: the member falls back to its default, and unknown keys are
 * kept aside so that writing returns them. The limit checks report through a text that is empty
 * when all is well.
 */
#include "model/tracking_metadata_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

TEST(TrackingMetadataJsonTest, ReadsKnownKeysByTypeAndKeepsUnknownOnes) {
    const TrackingMetadata t = TrackingMetadataFromJson(json::parse(R"({
        "shot_id":"42","shot_name":"sh010","version_id":3,"shotgrid_version_id":12.7,
        "studio_status_of":2.0,"tracker_kind":"kitsu","published":{"content":"c","hash":1},
        "site_extra":{"a":[1,{"b":null}]}})"));
    // A known key of the wrong type is lost, not moved to the extras: version_id 3 is a number and
    // reads as empty text. The two numbers differ in strictness: 12.7 is truncated to 12, while
    // 2.0 is refused because it is not stored as an integer.
    EXPECT_EQ(t.shot_id, "42");
    EXPECT_EQ(t.version_id, "");
    EXPECT_EQ(t.shotgrid_version_id, 12);
    EXPECT_EQ(t.studio_status_of, -1);
    EXPECT_EQ(t.published.content, "c");
    EXPECT_EQ(t.published.hash, "");
    EXPECT_EQ(t.extra, json::parse(R"({"site_extra":{"a":[1,{"b":null}]}})"));
    EXPECT_EQ(TrackingMetadataFromJson(json::parse(R"({"studio_status_of":2})")).studio_status_of, 2);
    // 2^32 would wrap to 0 in 32 bits and look like a real value, so it must give -1.
    EXPECT_EQ(TrackingMetadataFromJson(json::parse(R"({"studio_status_of":4294967296})")).studio_status_of, -1);
    EXPECT_EQ(TrackingMetadataFromJson(json::parse(R"({"shotgrid_version_id":"9"})")).shotgrid_version_id, 0);
    // Past the 64-bit range means none, never the largest number.
    EXPECT_EQ(
        TrackingMetadataFromJson(json::parse(R"({"shotgrid_version_id":18446744073709551615})")).shotgrid_version_id,
        0);
    EXPECT_EQ(TrackingMetadataFromJson(json::parse(R"({"shotgrid_version_id":1e30})")).shotgrid_version_id, 0);
    for (const char* other : {"[]", "\"x\"", "null"}) {
        EXPECT_EQ(TrackingMetadataFromJson(json::parse(other)), TrackingMetadata{}) << other;
    }
}

TEST(TrackingMetadataJsonTest, WrittenFormReadsBackUnchanged) {
    // Once anything is set, the empty known members are written too, and the unknown key returns
    // to the top level, not under a key of its own.
    const json stored = json::parse(R"({"artist":"","ftrack_id":"","shot_id":"42","shot_name":"sh010",
        "shotgrid_version_id":0,"task":"","version_id":"v3","tracker_kind":"flow","studio_status":"ip",
        "studio_status_of":1,"published":{"at":"","hash":"","note_id":"","content":"c"},"zz":{"keep":[1]}})");
    const TrackingMetadata t = TrackingMetadataFromJson(stored);
    EXPECT_EQ(TrackingMetadataJsonOf(t), stored);
    EXPECT_EQ(TrackingMetadataFromJson(TrackingMetadataJsonOf(t)), t);
}

TEST(TrackingMetadataJsonTest, EmptyRecordWritesNothing) {
    TrackingMetadata t;
    // This number alone does not count as content, so the record still writes an empty object.
    t.studio_status_of = 2;
    EXPECT_FALSE(TrackingHasAny(t));
    EXPECT_EQ(TrackingMetadataJsonOf(t), json::object());
}

TEST(TrackingMetadataJsonTest, LimitsOnDepthAndSize) {
    // Wraps a number in the given count of arrays. The number itself adds no level, so nested(8)
    // is exactly at the limit.
    auto nested = [](int depth) {
        json v = 1;
        for (int i = 0; i < depth; ++i) v = json::array({v});
        return v;
    };
    EXPECT_EQ(JsonNestingDepth(json(1), 9), 0);
    // An empty container counts as a level: the array and the object inside it make 2.
    EXPECT_EQ(JsonNestingDepth(json::parse("[{}]"), 9), 2);
    EXPECT_EQ(TrackingJsonLimitError(nested(8)), "");
    EXPECT_EQ(TrackingJsonLimitError(nested(9)), "x_tracking nests deeper than 8 levels");
    EXPECT_EQ(TrackingJsonLimitError(nested(300)), "x_tracking nests deeper than 8 levels");
    // {"k":"..."} is 8 bytes around the text.
    EXPECT_EQ(TrackingJsonLimitError(json{{"k", std::string(65528, 'a')}}), "");
    EXPECT_EQ(TrackingJsonLimitError(json{{"k", std::string(65529, 'a')}}),
              "x_tracking is 65537 bytes, more than 65536");
    EXPECT_EQ(CheckTrackingJson(json{{"x_tracking", nested(9)}}), "x_tracking nests deeper than 8 levels");
    // An array has no x_tracking member, so there is nothing to check and no error.
    EXPECT_EQ(CheckTrackingJson(json::array()), "");
}
