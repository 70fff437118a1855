// The classic theme's metadata table: its rows in byte order with the pins
// first, filtered like the panel; an empty side shows its text and no table.
#include "ui/inspector/classic_metadata_table.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

std::vector<std::string> Keys(const std::vector<MetadataCompareRow>& rows) {
    std::vector<std::string> keys;
    for (const MetadataCompareRow& row : rows) keys.push_back(row.key);
    return keys;
}

TEST(FlatMetadataRows, ByteOrderWithPinsFirstSearchedAndFiltered) {
    const MetadataMap a{{"b", "1"}, {"Z", "2"}, {"a", "same"}, {"c", "x"}};
    const MetadataMap b{{"a", "same"}, {"c", "y"}, {"d", "only b"}};
    struct Case {
        int32_t choice;
        std::vector<std::string> pinned;
        const char* search;
        bool differences;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {0, {}, "", false, {"Z", "a", "b", "c"}},          // plain bytes: upper case first
        {0, {"c", "b"}, "", false, {"b", "c", "Z", "a"}},  // pins first, in the panel's order
        {2, {}, "", true, {"Z", "b", "c", "d"}},           // keys only one side has differ too
        {2, {}, "ONLY", false, {"d"}},                     // B's value is searched
        {1, {}, "", false, {"a", "c", "d"}},
        {1, {}, "1", false, {}},  // A's value is not searched for B
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(FlatMetadataRows(a, b, c.choice, c.pinned, c.search, c.differences)), c.keys)
            << c.choice << " '" << c.search << "'";
    EXPECT_TRUE(FlatMetadataRows(a, {}, 1, {}, "", false).empty());
}

TEST(ClassicMetadataTable, DrawsARowPerKeyAndNoTableForAnEmptyClip) {
    testsupport::HeadlessFrames frames(ImVec2(500.0f, 400.0f));
    const MetadataMap a{{"compression", "zip"}, {"owner", "ann"}};
    const std::vector<std::string> pinned{"owner"};
    ClassicMetadataModel model;
    model.a = &a;
    model.pinned = &pinned;
    MetadataSearchState state;
    ClassicMetadataOutput out;
    frames.Step(ImVec2(-1, -1), false, [&] { out = ClassicMetadataTable(model, state); });
    EXPECT_EQ(out.rows, 2);
    EXPECT_FALSE(out.pin_toggle);

    const MetadataMap none;
    model.a = &none;
    frames.Step(ImVec2(-1, -1), false, [&] { out = ClassicMetadataTable(model, state); });
    EXPECT_EQ(out.rows, 0) << "an empty clip draws its text, no table";
}

}  // namespace
