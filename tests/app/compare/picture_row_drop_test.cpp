/*
 * Checks the geometry that decides which part of the picture counts as B's side for a dropped row.
 * A picture rectangle, a wipe angle and a wipe position give a polygon, and a half plane a*x + b*y
 * + c >= 0 marks the side that clipping keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/compare/picture_row_drop.h"

namespace {

float MinX(const std::vector<ZonePoint>& zone) {
    float x = 1e9f;
    for (const ZonePoint& p : zone) x = std::min(x, p.x);
    return x;
}

float MaxX(const std::vector<ZonePoint>& zone) {
    float x = -1e9f;
    for (const ZonePoint& p : zone) x = std::max(x, p.x);
    return x;
}

TEST(PictureRowDrop, BSideFollowsTheViewAndTheWipe) {
    // The picture spans x from 10 to 110, so a centred wipe falls at 60. Positions outside 0 to 1
    // stand for a single track: 2 leaves no polygon, -1 gives all four corners.
    const PictureMapping picture{10.0f, 20.0f, 100.0f, 50.0f, false, false, 0};
    const std::vector<ZonePoint> wipe = PictureBSide(picture, 0.0f, 0.5f);
    ASSERT_EQ(wipe.size(), 4u);
    EXPECT_NEAR(MinX(wipe), 60.0f, 1e-3f) << "B lies right of a centred upright wipe";
    EXPECT_NEAR(MaxX(wipe), 110.0f, 1e-3f);
    EXPECT_EQ(PictureBSide(picture, 0.0f, 2.0f).size(), 0u) << "A alone has no B side";
    EXPECT_EQ(PictureBSide(picture, 0.0f, -1.0f).size(), 4u) << "B alone is the whole picture";
    const HalfPlane a_side = WipeBSideHalfPlane(false, 0.5f, 0.0f, picture);
    const auto in_a = [&](float x, float y) { return a_side.a * x + a_side.b * y + a_side.c >= 0.0f; };
    EXPECT_TRUE(in_a(20.0f, 40.0f)) << "A's side is the other half";
    EXPECT_FALSE(in_a(100.0f, 40.0f));

    PictureMapping flipped = picture;
    flipped.flip_x = true;
    // Unflipped, a wipe at 0.25 gives B the right three quarters, 35 to 110; mirrored, that
    // becomes 10 to 85.
    const std::vector<ZonePoint> mirrored = PictureBSide(flipped, 0.0f, 0.25f);
    EXPECT_NEAR(MinX(mirrored), 10.0f, 1e-3f) << "a flipped picture shows B on the left";
    EXPECT_NEAR(MaxX(mirrored), 85.0f, 1e-3f);
}

// The last cut keeps x + y <= 1.5: corner (1, 1) gives way to (1, 0.5) and (0.5, 1), so 3 + 2
// points remain. An empty polygon stays empty.
TEST(PictureRowDrop, ClippingKeepsTheInsideInTheSameWinding) {
    // Keep x <= 0.5 of the unit square: its left half, in the square's winding.
    const std::vector<ZonePoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<ZonePoint> cut = ClipPolygonToHalfPlane(square, HalfPlane{-1.0f, 0.0f, 0.5f});
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_FLOAT_EQ(cut[1].x, 0.5f);
    EXPECT_FLOAT_EQ(cut[1].y, 0.0f);
    EXPECT_FLOAT_EQ(cut[2].x, 0.5f);
    EXPECT_FLOAT_EQ(cut[2].y, 1.0f);
    // Cutting off one corner gives five points.
    EXPECT_EQ(ClipPolygonToHalfPlane(square, HalfPlane{-1.0f, -1.0f, 1.5f}).size(), 5u);
    EXPECT_TRUE(ClipPolygonToHalfPlane({}, HalfPlane{}).empty());
}

}  // namespace
