// Point edits of a grade curve: where a click may add a point, how far a
// drag may take one, which points can go, and what counts as the default.
#include "colour/grade_curve_edits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

GradeCurve CurveWith(std::initializer_list<CurvePoint> points) {
    GradeCurve curve;
    curve.points = {};
    curve.count = 0;
    for (const CurvePoint& p : points) curve.points[static_cast<size_t>(curve.count++)] = p;
    return curve;
}

TEST(CurvePointEdits, AddingKeepsTheGapsAndTheLimit) {
    struct Case {
        float x, y;
        int expected;  // index, or -1 for no point
    };
    const Case cases[] = {
        {0.5f, 0.7f, 2}, {0.005f, 0.2f, -1}, {0.995f, 0.2f, -1}, {0.305f, 0.5f, -1},
        {0.2f, 1.5f, 1}, {NAN, 0.5f, -1},    {0.8f, NAN, -1},
    };
    for (const Case& c : cases) {
        GradeCurve curve = CurveWith({{0.0f, 0.0f}, {0.3f, 0.4f}, {1.0f, 1.0f}});
        EXPECT_EQ(AddCurvePointAt(curve, c.x, c.y), c.expected) << c.x;
        EXPECT_EQ(curve.count, c.expected >= 0 ? 4 : 3);
        if (c.expected >= 0) EXPECT_LE(curve.points[static_cast<size_t>(c.expected)].y, 1.0f);
    }
    GradeCurve full;
    for (int i = 0; full.count < GradeCurve::kMaxPoints; ++i)
        ASSERT_GE(AddCurvePointAt(full, 0.05f * (i + 1), 0.5f), 0);
    EXPECT_EQ(AddCurvePointAt(full, 0.9f, 0.5f), -1);
    EXPECT_EQ(full.count, GradeCurve::kMaxPoints);
}

TEST(CurvePointEdits, MovingStopsShortOfNeighboursAndKeepsTheEnds) {
    GradeCurve curve = CurveWith({{0.0f, 0.0f}, {0.3f, 0.3f}, {0.6f, 0.6f}, {1.0f, 1.0f}});
    EXPECT_TRUE(MoveCurvePoint(curve, 1, 0.9f, -2.0f));
    EXPECT_FLOAT_EQ(curve.points[1].x, 0.59f);
    EXPECT_FLOAT_EQ(curve.points[1].y, 0.0f);
    EXPECT_TRUE(MoveCurvePoint(curve, 0, 0.5f, 0.2f));
    EXPECT_FLOAT_EQ(curve.points[0].x, 0.0f);  // the end keeps its x
    EXPECT_FLOAT_EQ(curve.points[0].y, 0.2f);
    EXPECT_TRUE(MoveCurvePoint(curve, 2, NAN, 0.9f));
    EXPECT_FLOAT_EQ(curve.points[2].x, 0.6f);
    EXPECT_FALSE(MoveCurvePoint(curve, 2, NAN, NAN));
    EXPECT_FALSE(MoveCurvePoint(curve, 7, 0.5f, 0.5f));
}

TEST(CurvePointEdits, OnlyInteriorPointsAreRemoved) {
    GradeCurve curve = CurveWith({{0.0f, 0.0f}, {0.3f, 0.2f}, {0.6f, 0.7f}, {1.0f, 1.0f}});
    EXPECT_FALSE(RemoveCurvePoint(curve, 0));
    EXPECT_FALSE(RemoveCurvePoint(curve, 3));
    EXPECT_FALSE(RemoveCurvePoint(curve, -1));
    EXPECT_TRUE(RemoveCurvePoint(curve, 1));
    EXPECT_EQ(curve, CurveWith({{0.0f, 0.0f}, {0.6f, 0.7f}, {1.0f, 1.0f}}));  // freed slots are (0, 0)
}

TEST(CurvePointEdits, FindingPicksTheNearestInsideTheEllipse) {
    const GradeCurve curve = CurveWith({{0.0f, 0.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 1.0f}});
    EXPECT_EQ(FindCurvePointNear(curve, 0.3f, 0.5f, 0.3f, 0.05f), 1);
    EXPECT_EQ(FindCurvePointNear(curve, 0.5f, 0.5f, 0.3f, 0.05f), 2);  // a tie: the later point
    EXPECT_EQ(FindCurvePointNear(curve, 0.25f, 0.6f, 0.3f, 0.05f), -1);
    EXPECT_EQ(FindCurvePointNear(curve, 1.0f, 1.0f, 0.0f, 0.0f), 3);  // radii of 0 still hit the point itself
}

TEST(CurvePointEdits, DefaultCurveAndLabel) {
    GradeCurve curve = CurveWith({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    EXPECT_FALSE(IsDefaultCurve(curve));  // on the diagonal, but not the default
    ResetCurve(curve);
    EXPECT_TRUE(IsDefaultCurve(curve));
    EXPECT_EQ(AcescctLabel(0.0f).rfind("ACEScct 0.000 (linear ", 0), 0u);
    EXPECT_EQ(AcescctLabel(0.4135884f), "ACEScct 0.414 (linear 0.180)");
}

}  // namespace
