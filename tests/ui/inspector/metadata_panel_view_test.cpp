#include "ui/inspector/metadata_panel_view.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
