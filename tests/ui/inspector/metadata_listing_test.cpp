/*
 * Checks the metadata listing from its small rules up to the finished list. Keys are grouped and
 * ordered, values are recognised as numbers or matrices, and pins are added within limits; the
 * builder then combines two maps with pins, a search and a differences filter. The side is chosen
 * by number throughout: 0 for A, 1 for B, 2 for both. The last test covers the cutting of long
 * keys, with a measure that counts characters so that the widths can be worked out by hand.
 */
#include "ui/inspector/metadata_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Group 4 takes what no pattern claims. "Iso" matches only as a whole key, since "isoSpeed" falls
// through to 4, and "widthScale" does the same although "width" is in group 1.
TEST(MetadataKeys, GroupsFollowThePatternsInOrder) {
    struct Case {
        const char* key;
        int32_t group;
    };
    const Case cases[] = {{"ISO", 2},
                          {"Iso", 2},
                          {"isoSpeed", 4},
                          {"cameraTransform", 2},
                          {"width", 1},
                          {"widthScale", 4},
                          {"screenWindowWidth", 1},
                          {"openexr:chunkCount", 3},
                          {"compression", 3},
                          {"focalLength", 2},
                          {"artist", 4}};
    for (const Case& c : cases) EXPECT_EQ(MetadataKeyGroup(c.key), c.group) << c.key;
}

// Plain byte order would put "B" before "a2". Bytes decide only between keys that are equal once
// case is folded, so "B" comes before "b" and the sorted order is fully determined.
TEST(MetadataKeys, OrderFoldsCaseThenBytes) {
    std::vector<std::string> keys{"b", "B", "a2", "A1"};
    std::sort(keys.begin(), keys.end(), MetadataKeyLess);
    EXPECT_EQ(keys, (std::vector<std::string>{"A1", "a2", "B", "b"}));
}

// A number needs a digit on at least one side of the point, and a digit after an exponent. Nine
// numbers make a 3 by 3 matrix and sixteen a 4 by 4; nine entries with one that is not a number
// give 0.
TEST(MetadataValues, NumbersAndMatrices) {
    for (const char* yes : {"5.", ".5", "-1e+3", "+2"}) EXPECT_TRUE(IsPlainNumber(yes)) << yes;
    for (const char* no : {"+", ".", "1e", "1e+", "1x"}) EXPECT_FALSE(IsPlainNumber(no)) << no;
    EXPECT_EQ(MatrixSizeOfValue("[1, 0, 0; 0, 1, 0; 0, 0, 1]"), 3);
    EXPECT_EQ(MatrixSizeOfValue("(1 2 3)"), 0);
    EXPECT_EQ(MatrixSizeOfValue("1,2,3,4,5,6,7,8,x"), 0);
    EXPECT_EQ(MatrixSizeOfValue("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"), 4);
}

// Add answers 0 for added, 2 for already pinned, 4 for an empty key or one over 128 characters,
// and 5 when the list is full.
TEST(MetadataPins, AddToggleAndLimits) {
    std::vector<std::string> pinned;
    EXPECT_EQ(PinnedKeys::Add(pinned, ""), 4);
    EXPECT_EQ(PinnedKeys::Add(pinned, std::string(129, 'k')), 4);
    EXPECT_EQ(PinnedKeys::Add(pinned, std::string(128, 'k')), 0);
    EXPECT_EQ(PinnedKeys::Add(pinned, std::string(128, 'k')), 2);
    // The 128-character key is already in, so 63 more fill the list to its limit of 64.
    for (int i = 1; i < 64; ++i) EXPECT_EQ(PinnedKeys::Add(pinned, "key" + std::to_string(i)), 0);
    EXPECT_EQ(PinnedKeys::Add(pinned, "one more"), 5);
    EXPECT_EQ(TogglePinnedMetadataKey(pinned, "key1"), 1);
    EXPECT_EQ(pinned.size(), 63u);
}

TEST(MetadataListingBuild, PinsSearchAndDifferences) {
    const MetadataMap a{{"width", "1920"}, {"focalLength", "35"}, {"software", "Nuke"}};
    const MetadataMap b{{"width", "1920"}, {"focalLength", "50"}, {"artist", "Ana"}};
    // Three groups, not four: a pinned key moves to the pinned group and is not repeated in its
    // own.
    const MetadataListing alone = BuildMetadataListing(a, b, 0, {"software"}, "", false);
    ASSERT_EQ(alone.groups.size(), 3u);
    EXPECT_EQ(alone.groups[0].group, 0) << "the pinned group first";
    EXPECT_EQ(alone.groups[0].rows[0].key, "software");
    EXPECT_EQ(alone.total, 3);

    // The union has four keys and only width agrees, which leaves 3.
    const MetadataListing both = BuildMetadataListing(a, b, 2, {}, "", true);
    EXPECT_EQ(both.total, 4);
    EXPECT_EQ(both.differing, 3) << "focalLength differs, software and artist are on one side";
    EXPECT_EQ(both.shown, 3);

    const MetadataMap same{{"width", "1920"}};
    EXPECT_EQ(BuildMetadataListing(same, same, 2, {}, "", true).empty_kind, 4);
    // A search that finds nothing is reported ahead of the lack of differences, so the same two
    // maps give 3 here and 4 without the search.
    EXPECT_EQ(BuildMetadataListing(same, same, 2, {}, "zzz", true).empty_kind, 3);
    EXPECT_EQ(BuildMetadataListing(a, {}, 1, {}, "", false).empty_kind, 2);
    EXPECT_EQ(BuildMetadataListing({}, b, 0, {}, "", false).empty_kind, 1);
    // B alone: the search does not look into A's values.
    EXPECT_EQ(BuildMetadataListing(a, b, 1, {}, "nuke", false).shown, 0);
    EXPECT_EQ(BuildMetadataListing(a, b, 0, {}, "NUKE", false).shown, 1);
}

TEST(MetadataTexts, TitlesAndTrackNames) {
    EXPECT_EQ(MetadataValueColumnTitle(0, "", false), "VALUE");
    EXPECT_EQ(MetadataValueColumnTitle(1, "plate", true), "B \u00b7 plate");
    EXPECT_EQ(ParseMetadataTrackArg("AB"), 2);
    EXPECT_EQ(ParseMetadataTrackArg("c"), -1);
    // An unknown mode is named as A, whereas an unknown argument is refused with -1.
    EXPECT_STREQ(MetadataTrackModeName(1), "b");
    EXPECT_STREQ(MetadataTrackModeName(7), "a");
}

// One unit a character; "…" counts as one.
float KeyCharacters(std::string_view text) {
    // UTF-8 continuation bytes are skipped, so the three bytes of "…" add one.
    float n = 0.0f;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n += 1.0f;
    return n;
}

// Keys of one header cut to one width: those an end cut would make read
// alike ("screenW…" twice) keep their first word and their end instead;
// the others keep their start, and keys that fit stay whole.
TEST(FitKeysApart, KeysThatWouldReadAlikeKeepTheirEnds) {
    struct Case {
        std::vector<std::string_view> keys;
        float room;
        std::vector<std::string> shown;
    };
    // At 13 an end cut gives "screenWindow…" for both keys, so they become "screen…Center",
    // exactly 13 wide, and "screen…Width". At 10 the first word no longer fits and goes; at 5 only
    // the last four letters remain. At 14 the cut reaches "C" and "W", which is enough to tell
    // them apart. The literals are split after \xA6 because a hex escape would take the "C" of
    // "Center" as another digit.
    const Case cases[] = {
        {{"screenWindowCenter", "screenWindowWidth", "compression", "DateTime"},
         13.0f,
         {"screen\xE2\x80\xA6"
          "Center",
          "screen\xE2\x80\xA6"
          "Width",
          "compression", "DateTime"}},
        {{"screenWindowCenter", "screenWindowWidth", "compression", "DateTime"},
         10.0f,
         {"\xE2\x80\xA6"
          "Center",
          "\xE2\x80\xA6"
          "Width",
          "compressi\xE2\x80\xA6", "DateTime"}},
        {{"screenWindowCenter", "screenWindowWidth"},
         5.0f,
         {"\xE2\x80\xA6"
          "nter",
          "\xE2\x80\xA6"
          "idth"}},
        // An end cut that already tells them apart stays.
        {{"screenWindowCenter", "screenWindowWidth"},
         14.0f,
         {"screenWindowC\xE2\x80\xA6", "screenWindowW\xE2\x80\xA6"}},
        {{"screenWindowCenter"}, 8.0f, {"screenW\xE2\x80\xA6"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> shown = FitKeysApart(c.keys, c.room, KeyCharacters);
        EXPECT_EQ(shown, c.shown) << c.keys.front() << " in " << c.room;
        // No shown key may be wider than the room, the ellipsis included.
        for (const std::string& key : shown) EXPECT_LE(KeyCharacters(key), c.room) << key;
    }
}

}  // namespace
