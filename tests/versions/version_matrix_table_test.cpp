/*
 * Draws the version matrix table in headless ImGui frames and checks the geometry, cards and
 * clicks it reports. A shared model of two shots by two departments holds its cells row after row,
 * so the cell of a row and column is at row * 2 + column, and the reported rectangles use the same
 * index. The layout test draws once to learn where the cards are, then aims the mouse at one of
 * them. The other test covers status texts and a model with too few cells.
 */
#include "versions/version_matrix_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/ui/headless_frame.h"

namespace {

// The {false} cell is index 1, sh010 in comp: the one place with no card.
VersionMatrixTableModel TwoShotsTwoDepartments(float scale) {
    VersionMatrixTableModel model;
    model.scale = scale;
    model.columns = {"anim", "comp"};
    model.rows = {"sh010", "sh020"};
    model.cells = {{true, "v001", 1, true, 0, ""},
                   {false},
                   {true, "v002", 5, false, 0, "Not here"},
                   {true, "v003", 2, false, 0, ""}};
    return model;
}

// Columns are sized from the scale, absent cells keep zero rectangles, and
// every card drawn reaches the hook once; a click on a card says so.
TEST(VersionMatrixTable, LaysOutShotsDownAndDepartmentsAcrossAndReportsClicks) {
    testsupport::HeadlessFrames frames(ImVec2(1200.0f, 800.0f));
    const VersionMatrixTableModel model = TwoShotsTwoDepartments(2.0f);
    std::vector<std::pair<int32_t, int32_t>> seen, clicked;
    const auto hook = [&](int32_t row, int32_t column, bool click) {
        seen.emplace_back(row, column);
        if (click) clicked.emplace_back(row, column);
    };
    VersionMatrixTableOut out;
    frames.Step(ImVec2(0, 0), false, [&] { out = DrawVersionMatrixTable(model, hook, ImVec2(0.0f, 0.0f)); });
    ASSERT_TRUE(out.shown);
    // One column for the shot names and one for each of the two departments.
    EXPECT_EQ(out.table_columns, 3);
    EXPECT_EQ(out.first_column_width, 320.0f);
    EXPECT_EQ(out.column_width, 400.0f);
    // The hook gets no call for the absent cell (0, 1), yet cards still has four entries, so
    // indexes do not shift.
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {1, 1}}));
    ASSERT_EQ(out.cards.size(), 4u);
    EXPECT_EQ(out.cards[1].visible, 0);
    EXPECT_EQ(out.cards[1].max_x, 0.0f);
    const VersionMatrixRect card = out.cards[3];
    ASSERT_EQ(card.visible, 1);
    EXPECT_GT(card.min_x, out.cards[2].max_x - 1.0f);  // comp is right of anim
    EXPECT_GT(card.min_y, out.cards[0].max_y - 1.0f);  // sh020 is below sh010
    EXPECT_EQ(out.row_headers.size(), 2u);

    // The rectangle comes from the frame before. It still holds because the model and the window
    // size stay the same.
    const ImVec2 centre((card.min_x + card.max_x) / 2.0f, (card.min_y + card.max_y) / 2.0f);
    seen.clear();
    frames.Step(centre, false, [&] { out = DrawVersionMatrixTable(model, hook, ImVec2(0.0f, 0.0f)); });
    // A click needs a press and then a release over the same card, so the mouse first rests there,
    // then goes down, then up. The hook runs in all three frames but may report the click in just
    // one.
    frames.Step(centre, true, [&] { out = DrawVersionMatrixTable(model, hook, ImVec2(0.0f, 0.0f)); });
    frames.Step(centre, false, [&] { out = DrawVersionMatrixTable(model, hook, ImVec2(0.0f, 0.0f)); });
    EXPECT_EQ(clicked, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

TEST(VersionMatrixTable, UnknownStatusesReadAsPendingAndAShortCellListDrawsNothing) {
    EXPECT_STREQ(VersionMatrixStatusText(5), "Pending");
    EXPECT_STREQ(VersionMatrixStatusText(1), "Approved");
    EXPECT_STREQ(VersionMatrixStatusText(2), "Not Approved");
    testsupport::HeadlessFrames frames(ImVec2(800.0f, 600.0f));
    VersionMatrixTableModel model = TwoShotsTwoDepartments(1.0f);
    // Two rows by two columns need four cells. With three the table is refused as a whole, though
    // cards is still sized to four.
    model.cells.resize(3);
    VersionMatrixTableOut out;
    frames.Step(ImVec2(0, 0), false, [&] { out = DrawVersionMatrixTable(model, nullptr, ImVec2(0.0f, 0.0f)); });
    EXPECT_FALSE(out.shown);
    EXPECT_EQ(out.cards.size(), 4u);
}

}  // namespace
