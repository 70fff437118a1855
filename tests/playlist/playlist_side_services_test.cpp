/*
 * Feeds small playlist helpers hand-worked inputs and compares their whole results. The frame
 * reader and the ARI range write through a reference argument, so their tests put a marker there
 * first and check that a refusal leaves it alone. The ARI tests work on real files in a temporary
 * folder, while the others need values in memory alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "playlist/ari_sequence_range.h"
#include "playlist/json_number_members.h"
#include "playlist/seen_row_flags.h"
#include "playlist/selection_bar_layout.h"
#include "playlist/tracker_items.h"
#include "tests/support/temp_dir.h"

using nlohmann::json;

// The limit itself, 20000000, is accepted and one more is refused. The value must be stored as an
// integer, so 12.0 and the string 12 fail although both read as twelve.
TEST(JsonNumberMembers, FrameMemberWritesOnlyIntegerFramesWithinTheLimit) {
    struct Case {
        json value;
        bool written;
        uint64_t expected;
    };
    const Case cases[] = {
        {json{{"f", 20000000}}, true, 20000000},
        {json{{"f", 0}}, true, 0},
        {json{{"f", 20000001}}, false, 42},
        {json{{"f", -1}}, false, 42},
        {json{{"f", 12.0}}, false, 42},
        {json{{"f", "12"}}, false, 42},
        {json{{"g", 12}}, false, 42},
        {json::array({12}), false, 42},
    };
    for (const Case& c : cases) {
        uint64_t target = 42;
        EXPECT_EQ(JsonFrameMember(c.value, "f", target), c.written) << c.value.dump();
        EXPECT_EQ(target, c.expected) << c.value.dump();
    }
}

// The tracker load's matcher serves the playlist-side matching: the k-th ask
// of a path gets the k-th unlinked row holding it.
TEST(PlaylistSideMatching, RepeatedPathsTakeRowsInOrderAndFoldCaseOnlyWhenAsked) {
    // With case folded, X.MOV takes row 0, the first x.mov row 1, and the second finds none left.
    // Without folding, X.MOV matches nothing and uses up no row.
    const std::vector<RowMatchFacts> rows = {{"x.mov", false}, {"x.mov", false}};
    EXPECT_EQ(MatchPathsToRows(rows, {"X.MOV", "x.mov", "x.mov"}, true), (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(MatchPathsToRows(rows, {"X.MOV", "x.mov", "x.mov"}, false), (std::vector<int32_t>{-1, 0, 1}));
}

class AriSequenceRangeTest : public ::testing::Test {
protected:
    void Touch(const std::string& name) { testsupport::WriteWholeFile(dir_ / name, "ari"); }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    testsupport::TempDir dir_;
};

// The file asked for, clip_0007.ari, does not exist; its name serves as a pattern. The ends are 5
// and 9, so the count is 9 - 5 + 1 = 5. A decoy that counted would move an end: Clip_0001 would
// pull the start to 1, and the five-digit 00010 would push the end to 10.
TEST_F(AriSequenceRangeTest, CountsFromSmallestToLargestOfSiblingsWithTheSameDigitCount) {
    for (const char* name : {"clip_0005.ari", "clip_0009.ari", "clip_00010.ari", "clip_0006.ARI", "Clip_0001.ari",
                             "clip_0002.dpx", "clip_00a3.ari", "other_0001.ari"}) {
        Touch(name);
    }
    std::filesystem::create_directory(dir_ / "clip_0001.ari");  // a folder is no frame
    uint64_t first = 99;
    EXPECT_EQ(AriSequenceRange(PathOf("clip_0007.ari"), first), 5u);  // 5..9, the gaps counted
    EXPECT_EQ(first, 5u);
}

// A count of 0 marks failure and first then keeps its old value, so a caller must test the count
// before using first.
TEST_F(AriSequenceRangeTest, AnswersZeroAndKeepsTheFirstFrameWhenNothingMatches) {
    Touch("clip.ari");
    Touch("clip_12345678901234567890123.ari");  // too large for a frame number
    struct Case {
        std::string path;
    };
    const Case cases[] = {
        {PathOf("clip.ari")},                          // no frame digits
        {PathOf("clip_0001.ari")},                     // no sibling with four digits
        {PathOf("clip_12345678901234567890123.ari")},  // the only match does not fit
        {(dir_ / "missing" / "clip_0001.ari").string()},
    };
    for (const Case& c : cases) {
        uint64_t first = 99;
        EXPECT_EQ(AriSequenceRange(c.path, first), 0u) << c.path;
        EXPECT_EQ(first, 99u) << c.path;
    }
}

namespace {

SelectionBarModel Bar(float width, float scale, std::array<float, kSelectionBarItemCount> widths) {
    return SelectionBarModel{width, scale, widths};
}

std::array<float, kSelectionBarItemCount> Xs(const SelectionBarLayoutResult& layout) {
    std::array<float, kSelectionBarItemCount> xs{};
    for (int i = 0; i < kSelectionBarItemCount; ++i) xs[i] = layout.items[i].x;
    return xs;
}

std::array<int32_t, kSelectionBarItemCount> Lines(const SelectionBarLayoutResult& layout) {
    std::array<int32_t, kSelectionBarItemCount> lines{};
    for (int i = 0; i < kSelectionBarItemCount; ++i) lines[i] = layout.items[i].line;
    return lines;
}

}  // namespace

TEST(SelectionBarLayoutTest, WideBarKeepsOneLineWithDeselectAllFlushRight) {
    // With side margins of 14 and gaps of 10, the second x is 14 + 80 + 10 = 104. The last item is
    // placed from the right edge: 1000 - 14 - 100 = 886.
    const SelectionBarLayoutResult layout = LayoutSelectionBar(Bar(1000, 1, {80, 90, 80, 110, 170, 100}));
    EXPECT_EQ(Xs(layout), (std::array<float, 6>{14, 104, 204, 294, 414, 886}));
    EXPECT_EQ(Lines(layout), (std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(layout.line_count, 1);
    EXPECT_EQ(layout.items[5].y, 8.0f);
    EXPECT_EQ(layout.items[5].height, 26.0f);
    EXPECT_EQ(layout.bar_height, 42.0f);
}

TEST(SelectionBarLayoutTest, NarrowBarWrapsItemsAndMovesDeselectAllBelowWhenItWouldPassTheEdge) {
    const SelectionBarLayoutResult layout = LayoutSelectionBar(Bar(400, 1, {80, 90, 80, 110, 170, 100}));
    EXPECT_EQ(Xs(layout), (std::array<float, 6>{14, 104, 204, 14, 134, 286}));
    EXPECT_EQ(Lines(layout), (std::array<int32_t, 6>{0, 0, 0, 1, 1, 2}));
    EXPECT_EQ(layout.line_count, 3);
    EXPECT_EQ(layout.items[3].y, 40.0f);
    EXPECT_EQ(layout.items[5].y, 72.0f);
    EXPECT_EQ(layout.bar_height, 3 * 26 + 2 * 8 + 2 * 6);
}

TEST(SelectionBarLayoutTest, ItemsWiderThanTheRoomAreClippedToIt) {
    const SelectionBarLayoutResult layout = LayoutSelectionBar(Bar(200, 1, {80, 90, 80, 110, 500, 100}));
    EXPECT_TRUE(layout.items[4].clipped);
    EXPECT_EQ(layout.items[4].width, 172.0f);
    EXPECT_FALSE(layout.items[3].clipped);
    EXPECT_EQ(Lines(layout), (std::array<int32_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(layout.items[5].x, 86.0f);

    // The room, 10 - 2 x 14, is below zero and counts as 0. The flush-right place, 10 - 14 = -4,
    // is raised to the margin.
    const SelectionBarLayoutResult tiny = LayoutSelectionBar(Bar(10, 1, {80, 90, 80, 110, 170, 100}));
    for (const SelectionBarItem& item : tiny.items) {
        EXPECT_TRUE(item.clipped);
        EXPECT_EQ(item.width, 0.0f);
    }
    EXPECT_EQ(tiny.items[5].x, 14.0f);  // never left of the side margin
}

TEST(SelectionBarLayoutTest, MarginsAndHeightsFollowTheScaleWithZeroCountingAsOne) {
    // Item widths come in already scaled; the layout scales its own margins, gaps and heights: 28
    // + 160 + 20 = 208.
    const SelectionBarLayoutResult doubled = LayoutSelectionBar(Bar(2000, 2, {160, 180, 160, 220, 340, 200}));
    EXPECT_EQ(Xs(doubled), (std::array<float, 6>{28, 208, 408, 588, 828, 1772}));
    EXPECT_EQ(doubled.top, 16.0f);
    EXPECT_EQ(doubled.item_height, 52.0f);
    EXPECT_EQ(doubled.line_gap, 12.0f);
    const SelectionBarLayoutResult unscaled = LayoutSelectionBar(Bar(1000, 0, {80, 90, 80, 110, 170, 100}));
    EXPECT_EQ(Xs(unscaled), Xs(LayoutSelectionBar(Bar(1000, 1, {80, 90, 80, 110, 170, 100}))));
}

TEST(SeenRowFlags, GrowWithUnseenMarksAndNeverShrink) {
    std::vector<uint8_t> flags = {1, 0, 1};
    EnsureSeenRowFlags(flags, 5);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1, 0, 0}));
    EnsureSeenRowFlags(flags, 2);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1, 0, 0}));
}
