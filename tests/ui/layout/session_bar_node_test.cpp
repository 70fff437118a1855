/*
 * Checks the JSON snapshot of the session bar, whose last recorded rectangles live in shared state
 * that each RecordSessionBarNode call starts afresh.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/layout/session_bar_node.h"

TEST(SessionBarNodeSnapshotTest, RectanglesAreCornersAndAnEmptyOneIsNull) {
    // Position and size become two corners: 10 + 300 = 310 and 20 + 40 = 60.
    EXPECT_EQ(RectToJson(PanelRect{10.0f, 20.0f, 300.0f, 40.0f}), nlohmann::json::parse("[10.0, 20.0, 310.0, 60.0]"));
    // One side of zero is enough to count as empty, even with a height of 40.
    EXPECT_TRUE(RectOrNullToJson(PanelRect{10.0f, 20.0f, 0.0f, 40.0f}).is_null());
    EXPECT_EQ(RectOrNullToJson(PanelRect{0.0f, 0.0f, 2.0f, 3.0f}), nlohmann::json::parse("[0.0, 0.0, 2.0, 3.0]"));
}

TEST(SessionBarNodeSnapshotTest, AFullyShownBarIsNotCut) {
    const PanelRect bar{0.0f, 30.0f, 1280.0f, 42.0f};
    RecordSessionBarNode(bar, bar, 42.0f);
    const nlohmann::json node = SessionBarNodeSnapshot();
    EXPECT_FALSE(node["cut"].get<bool>());
    EXPECT_EQ(node["cut_px"].get<float>(), 0.0f);
    EXPECT_TRUE(node["end_buttons"]["copy"].is_null());
    // The button is set after the bar is recorded; in the other order the recording would erase
    // it.
    TopSessionBarNode().copy = PanelRect{1254.0f, 39.0f, 24.0f, 24.0f};
    EXPECT_EQ(SessionBarNodeSnapshot()["end_buttons"]["copy"], nlohmann::json::parse("[1254.0, 39.0, 1278.0, 63.0]"));
    // Each frame's bar forgets the button until it is drawn again.
    RecordSessionBarNode(bar, PanelRect{0.0f, 30.0f, 1280.0f, 30.0f}, 42.0f);
    // The bar needs 42 and 30 are shown, so 12 are cut.
    EXPECT_EQ(SessionBarNodeSnapshot()["cut_px"].get<float>(), 12.0f);
    EXPECT_TRUE(SessionBarNodeSnapshot()["end_buttons"]["copy"].is_null());
}
