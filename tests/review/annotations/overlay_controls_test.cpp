#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "review/annotations/overlay_controls.h"

namespace {

TEST(OverlayControls, TheWipeGivesItsLineAndHandleWithTheirReach) {
    std::vector<OverlayControl>& list = FrameOverlayControls(10);
    AddWipeHitShapes(list, 100.0f, 0.0f, 100.0f, 400.0f, 100.0f, 200.0f, true, 1.5f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, kOverlayWipeLine);
    EXPECT_EQ(list[0].shape, kOverlayBand);
    EXPECT_EQ(list[0].reach, 20.0f);
    EXPECT_EQ(list[1].shape, kOverlayCircle);
    EXPECT_EQ(list[1].radius, 30.0f) << "40 x scale / 2";
    EXPECT_EQ(list[1].reach, 9.0f);
    std::vector<OverlayControl> hidden;
    AddWipeHitShapes(hidden, 0, 0, 0, 0, 5, 5, false, 1.5f);
    EXPECT_EQ(hidden[1].radius, 10.0f) << "a hidden handle still takes the pointer close to it";

    // The list is the frame's own: read in the next frame it is current, later it is gone.
    nlohmann::json json = OverlayControlsJson(11, true);
    ASSERT_EQ(json["controls"].size(), 2u) << json.dump();
    EXPECT_EQ(json["controls"][0]["kind"], "wipe_line");
    EXPECT_EQ(json["controls"][1]["shape"], "circle");
    EXPECT_EQ(json["controls"][1]["cursor"], "move");
    EXPECT_EQ(json["controls"][1]["rect"], nlohmann::json::array({100.0, 200.0, 100.0, 200.0}));
    EXPECT_EQ(json["pressed"], true);
    EXPECT_TRUE(OverlayControlsJson(12, false)["controls"].empty());
    EXPECT_TRUE(FrameOverlayControls(12).empty()) << "a new frame starts a new list";
}

TEST(OverlayControls, ARectControlKeepsItsCornersInOrder) {
    std::vector<OverlayControl> list;
    const OverlayControl& badge = AddHitShape(list, kOverlayReducedBadge, 50, 40, 10, 20, 2.0f, kOverlayCursorHand);
    EXPECT_EQ(badge.rect, (std::array<float, 4>{10, 20, 50, 40}));
    EXPECT_EQ(badge.radius, 12.0f);
    EXPECT_EQ(badge.reach, 0.0f);
}

}  // namespace
