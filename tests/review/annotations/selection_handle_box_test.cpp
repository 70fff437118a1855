#include "review/annotations/selection_handle_box.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr HandleRect kRect{true, {100.0f, 100.0f, 200.0f, 150.0f}};
constexpr float kDiagonal = 16.0f / 1.4142135f;  // the offset along each axis at scale 1

PixelPoint Centre(const HandleRect& handle) {
    return {(handle.box[0] + handle.box[2]) / 2.0f, (handle.box[1] + handle.box[3]) / 2.0f};
}

TEST(SelectionHandleBox, SitsOutsideTheAskedCornerAndGrowsWithTheScale) {
    struct Case {
        float dx, dy, scale;
        float x, y, half;
    };
    const Case cases[] = {
        {1, -1, 1.0f, 200 + kDiagonal, 100 - kDiagonal, 5.0f},          // top right
        {-1, 1, 1.0f, 100 - kDiagonal, 150 + kDiagonal, 5.0f},          // bottom left
        {1, 0, 2.0f, 232.0f, 150.0f, 10.0f},                            // dy 0 reads as the bottom edge
        {1, -1, 0.1f, 200 + kDiagonal / 2, 100 - kDiagonal / 2, 2.5f},  // no smaller than half size
    };
    for (const Case& c : cases) {
        const HandleRect handle = SelectionHandleBox(kRect, kIdentityTransform2x3, c.scale, c.dx, c.dy);
        ASSERT_TRUE(handle.present);
        EXPECT_NEAR(Centre(handle).x, c.x, 1e-3) << c.dx << "," << c.dy << " at " << c.scale;
        EXPECT_NEAR(Centre(handle).y, c.y, 1e-3) << c.dx << "," << c.dy << " at " << c.scale;
        EXPECT_NEAR(handle.box[2] - handle.box[0], 2 * c.half, 1e-3);
        EXPECT_NEAR(handle.box[3] - handle.box[1], 2 * c.half, 1e-3);
    }
    EXPECT_FALSE(SelectionHandleBox(HandleRect{}, kIdentityTransform2x3, 1.0f, 1, -1).present);
}

TEST(SelectionHandleBox, FollowsTheTransformAndFallsBackOnAFlatOne) {
    // Mirrored left to right and doubled: the top-right corner lands on the
    // left on screen, and the handle goes out further left from it.
    const Transform2x3 mirrored{-2.0f, 0.0f, 1000.0f, 0.0f, 2.0f, 0.0f};
    const PixelPoint mirrored_centre = Centre(SelectionHandleBox(kRect, mirrored, 1.0f, 1, -1));
    EXPECT_NEAR(mirrored_centre.x, 1000 - 400 - kDiagonal, 1e-3);
    EXPECT_NEAR(mirrored_centre.y, 200 - kDiagonal, 1e-3);

    // A transform that flattens everything to a point still puts the handle off the corner.
    const Transform2x3 flat{0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 60.0f};
    const PixelPoint flat_centre = Centre(SelectionHandleBox(kRect, flat, 1.0f, 1, -1));
    EXPECT_NEAR(flat_centre.x, 50 + kDiagonal, 1e-3);
    EXPECT_NEAR(flat_centre.y, 60 - kDiagonal, 1e-3);
}

TEST(PlaceCornerHandle, TakesTheFirstCornerThatStaysOnScreen) {
    const PixelBox roomy{0, 0, 1000, 1000};
    EXPECT_GT(Centre(PlaceCornerHandle(kRect, kIdentityTransform2x3, 1.0f, roomy)).x, 200.0f);
    EXPECT_LT(Centre(PlaceCornerHandle(kRect, kIdentityTransform2x3, 1.0f, roomy)).y, 100.0f);

    const PixelBox no_room_above{0, 95, 1000, 1000};  // a selection at the top of the viewer
    const PixelPoint below = Centre(PlaceCornerHandle(kRect, kIdentityTransform2x3, 1.0f, no_room_above));
    EXPECT_GT(below.x, 200.0f);
    EXPECT_GT(below.y, 150.0f);

    const PixelBox no_room_right_or_above{0, 95, 205, 1000};
    const PixelPoint bottom_left =
        Centre(PlaceCornerHandle(kRect, kIdentityTransform2x3, 1.0f, no_room_right_or_above));
    EXPECT_LT(bottom_left.x, 100.0f);
    EXPECT_GT(bottom_left.y, 150.0f);

    const PixelBox nowhere{120, 120, 180, 140};  // none fits: the top-right one stays
    const PixelPoint kept = Centre(PlaceCornerHandle(kRect, kIdentityTransform2x3, 1.0f, nowhere));
    EXPECT_GT(kept.x, 200.0f);
    EXPECT_LT(kept.y, 100.0f);
}

}  // namespace
