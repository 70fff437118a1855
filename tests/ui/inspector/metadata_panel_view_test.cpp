#include "ui/inspector/metadata_panel_view.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/headless_frame.h"

namespace {

// A clip of 2,000 keys: every row keeps its place and rectangle, and only
// the rows in view are drawn.
TEST(MetadataPanelView, DrawsOnlyTheRowsInView) {
    testsupport::HeadlessFrames frames(ImVec2(400.0f, 400.0f));
    MetadataMap a;
    for (int i = 0; i < 2000; ++i) a["key" + std::to_string(10000 + i)] = std::to_string(i);
    MetadataPanelModel model;
    model.a = &a;
    MetadataSearchState state;
    MetadataPanelOutput out;
    frames.Step(ImVec2(0, 0), false, [&] { out = DrawMetadataPanelView(model, state); });
    EXPECT_EQ(out.shown, 2000);
    EXPECT_EQ(AllMetadataRowRects(out, state.listing).size(), 2000u);
    EXPECT_GT(out.rows_drawn, 0);
    EXPECT_LT(out.rows_drawn, 40);

    // Folding the group leaves its head with its count and no rows.
    const ItemRect head = out.groups.at(0).head;
    const ImVec2 centre((head.min_x + head.max_x) / 2.0f, (head.min_y + head.max_y) / 2.0f);
    frames.Step(centre, true, [&] { out = DrawMetadataPanelView(model, state); });
    frames.Step(centre, false, [&] { out = DrawMetadataPanelView(model, state); });
    frames.Step(centre, false, [&] { out = DrawMetadataPanelView(model, state); });
    ASSERT_EQ(out.groups.size(), 1u);
    EXPECT_FALSE(out.groups[0].open);
    EXPECT_EQ(out.groups[0].count, 2000);
    EXPECT_TRUE(AllMetadataRowRects(out, state.listing).empty());
}

// The panel folds to its width: wide, A and B stand beside their keys under
// one top line; narrow, the values go on lines of their own under the key,
// A's first; the layout's fold reaches the output.
TEST(MetadataPanelView, ANarrowPanelFoldsTheValuesUnderTheirKeys) {
    const MetadataMap a{{"compression", "zip"}}, b{{"compression", "piz"}};
    MetadataPanelModel model;
    model.ab_on = true;
    model.track = 2;
    model.a = &a;
    model.b = &b;
    struct Case {
        float width;
        bool stacked;
    };
    for (const Case c : {Case{700.0f, false}, Case{230.0f, true}}) {
        testsupport::HeadlessFrames frames(ImVec2(c.width, 400.0f));
        MetadataSearchState state;
        MetadataPanelOutput out;
        frames.Step(ImVec2(-1, -1), false, [&] { out = DrawMetadataPanelView(model, state); });
        const std::vector<MetadataRowRects> rows = AllMetadataRowRects(out, state.listing);
        ASSERT_EQ(rows.size(), 1u) << c.width;
        const MetadataRowRects& row = rows[0];
        EXPECT_EQ(out.stacked, c.stacked) << c.width;
        if (c.stacked) {
            EXPECT_GE(out.fold, 3);
            EXPECT_GE(row.value_a.min_y, row.star.max_y) << "A's value under the key";
            EXPECT_GE(row.value_b.min_y, row.value_a.max_y) << "B's under A's";
            EXPECT_LT(out.segment.min_y - out.search.max_y, 40.0f);
            EXPECT_GT(out.segment.min_y, out.search.min_y) << "the segments under the search";
        } else {
            EXPECT_EQ(out.fold, 0);
            EXPECT_EQ(row.value_a.min_y, row.value_b.min_y);
            EXPECT_LT(row.value_a.max_x, row.value_b.min_x + 0.5f);
            EXPECT_EQ(out.search.min_y, out.segment.min_y) << "one top line";
        }
    }
}

}  // namespace

namespace metadata_cells_test {

TEST(MetadataValueCells, MatrixHeaderAndRowsArePaddedPerColumn) {
    EXPECT_EQ(MatrixHeader(4, false),
              "4\xC3\x97"
              "4 \xC2\xB7 show");
    EXPECT_EQ(MatrixHeader(3, true),
              "3\xC3\x97"
              "3 \xC2\xB7 hide");
    EXPECT_EQ(MatrixRows("[1, 0, 0, 0, -12.5, 0, 0, 0, 1]", 3),
              (std::vector<std::string>{"1      0  0", "0  -12.5  0", "0      0  1"}));
    EXPECT_TRUE(MatrixRows("1 2 3 4 5 6 7 8", 3).empty());
    EXPECT_EQ(MatrixSizeOfValue("1 2 3 4 5 6 7 8"), 0);
    EXPECT_EQ(MatrixSizeOfValue("(1;2;3;4;5;6;7;8;x)"), 0);
    EXPECT_EQ(MatrixSizeOfValue("{1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1}"), 4);
}

// A folded 4 × 4 value unfolds on a click: its row grows by four matrix lines (18 px at scale 1) and
// pushes the next row down; a key only B has leaves A's cell without a field.
TEST(MetadataValueCells, AClickOnTheMatrixHeaderUnfoldsItsRows) {
    testsupport::HeadlessFrames frames(ImVec2(600.0f, 400.0f));
    const MetadataMap a{{"worldToCamera", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}, {"zcomment", "plain"}};
    const MetadataMap b{{"worldToCamera", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}, {"zcomment", "plain"}, {"zonly_b", "x"}};
    MetadataPanelModel model;
    model.ab_on = true;
    model.track = 2;
    model.a = &a;
    model.b = &b;
    MetadataSearchState state;
    MetadataPanelOutput out;
    const auto rows_by_key = [&] {
        std::map<std::string, MetadataRowRects> by_key;
        for (const MetadataRowRects& rects : AllMetadataRowRects(out, state.listing)) by_key[rects.key] = rects;
        return by_key;
    };
    frames.Step(ImVec2(0, 0), false, [&] { out = DrawMetadataPanelView(model, state); });
    std::map<std::string, MetadataRowRects> rows = rows_by_key();
    ASSERT_TRUE(rows["worldToCamera"].matrix_a.drawn);
    ASSERT_TRUE(rows["worldToCamera"].matrix_b.drawn);
    EXPECT_FALSE(rows["zcomment"].matrix_a.drawn);
    const float folded_height = rows["worldToCamera"].row.max_y - rows["worldToCamera"].row.min_y;

    const ItemRect toggle = rows["worldToCamera"].matrix_a;
    const ImVec2 centre((toggle.min_x + toggle.max_x) / 2.0f, (toggle.min_y + toggle.max_y) / 2.0f);
    frames.Step(centre, true, [&] { out = DrawMetadataPanelView(model, state); });
    frames.Step(centre, false, [&] { out = DrawMetadataPanelView(model, state); });
    frames.Step(centre, false, [&] { out = DrawMetadataPanelView(model, state); });
    EXPECT_EQ(state.expanded_matrices, std::set<std::string>{"worldToCamera"});
    rows = rows_by_key();
    const float grown = rows["worldToCamera"].row.max_y - rows["worldToCamera"].row.min_y - folded_height;
    EXPECT_NEAR(grown, 4.0f * 18.0f, 1.0f);
    if (rows["zcomment"].group == rows["worldToCamera"].group)
        EXPECT_GE(rows["zcomment"].row.min_y, rows["worldToCamera"].row.max_y - 0.5f);
    EXPECT_TRUE(rows["zonly_b"].value_a.drawn);
}

}  // namespace metadata_cells_test

// Two windows drawing the panel keep a record each; one left undrawn for more
// than 3 frames goes at the next lookup, the others keep their order.
TEST(MetadataViewRecords, OneRecordPerWindowAndStaleOnesDropped) {
    std::vector<MetadataViewRecord> records;
    MetadataViewFor(records, "Inspector & Tools", 10).last.shown = 7;
    MetadataViewFor(records, "Inspector & Tools##copy1", 10);
    MetadataViewFor(records, "Inspector & Tools", 11);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].last.shown, 7) << "the same window finds its own record";
    EXPECT_EQ(records[0].frame, 11);
    MetadataViewFor(records, "Inspector & Tools", 14);
    ASSERT_EQ(records.size(), 1u) << "the copy was last drawn 4 frames ago";
    EXPECT_EQ(records[0].window, "Inspector & Tools");
}
