/*
 * Checks two helpers: one tests a packed framing-guide word for a difference from the default, the
 * other lists the non-empty rows of a path list and places one row among them.
 */
#include "settings/last_session_writer.h"

#include <gtest/gtest.h>

#include "settings/non_empty_rows.h"

TEST(FramingGuidesDifferFromDefaults, OnlyAVisibleGuideOrAnotherOpacityCounts) {
    // The opacity sits above the low eight bits, and 60 is the default, so this bare word must not
    // count as a difference.
    constexpr uint32_t kOpacity60 = 60u << 8;
    struct Case {
        uint32_t word;
        bool differs;
    };
    const Case cases[] = {
        {kOpacity60, false},
        {kOpacity60 | 1, true},   // first mask
        {kOpacity60 | 5, true},   // last mask
        {kOpacity60 | 6, false},  // beyond the masks: none
        {kOpacity60 | 7, false},
        {kOpacity60 | (1u << 3), true},  // safe areas
        {kOpacity60 | (1u << 4), true},  // centre cross
        {59u << 8, true},
        {0, true},
        {100u << 8, true},
        {200u << 8, true},                 // counts as 100
        {kOpacity60 | (1u << 20), false},  // bits nobody uses
    };
    for (const Case& c : cases) EXPECT_EQ(FramingGuidesDifferFromDefaults(c.word), c.differs) << std::hex << c.word;
}

TEST(IndicesOfNonEmpty, ListsRowsWithAPathAndWhereTheGivenRowStands) {
    const std::vector<std::string> paths = {"a", "", "b", "", "c"};
    // Row 4 is "c", the third row with a path, so its position is 2, an index into rows.indices
    // and not into paths.
    const NonEmptyRows rows = IndicesOfNonEmpty(paths, 4);
    EXPECT_EQ(rows.indices, (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(rows.position, 2);
    EXPECT_EQ(IndicesOfNonEmpty(paths, 1).position, -1);  // an empty row
    EXPECT_EQ(IndicesOfNonEmpty(paths, -1).position, -1);
    EXPECT_EQ(IndicesOfNonEmpty(paths, 9).position, -1);  // outside
    EXPECT_TRUE(IndicesOfNonEmpty({}, 0).indices.empty());
}
