/*
 * Checks how tablet input becomes pen state. A device is first classified by its axis labels, then
 * its events update the TabletPen behind TabletPenState(), which SamplePenPressure reads.
 * RightClickFromPen() is a second shared flag that remembers which kind of device made the last
 * right press. Two helpers that remember earlier calls are covered as well: one finds new window
 * handles, the other switches to the Eraser and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "review/annotations/pen_input.h"
#include "review/annotations/pen_tablet.h"

namespace {

TEST(TabletPen, ValuatorToPressure) {
    struct Case {
        double value, min, max;
        float pressure;
    };
    // A reading is placed within its range, held to 0 and 1, and set to 1/1024 steps: 614.1 / 2047
    // = 0.3, or 307.2 steps, gives 307/1024. An empty or reversed range and a NaN reading give -1,
    // which cannot be mistaken for a light touch of 0.
    const Case cases[] = {
        {0.0, 0.0, 65535.0, 0.0f},       {65535.0, 0.0, 65535.0, 1.0f},
        {2047.0, 0.0, 2047.0, 1.0f},     {614.1, 0.0, 2047.0, 307.0f / 1024.0f},  // 0.3 in 1/1024 steps
        {-5.0, 0.0, 100.0, 0.0f},        {500.0, 0.0, 100.0, 1.0f},               // out of range is held in
        {10.0, 10.0, 10.0, -1.0f},       {5.0, 100.0, 0.0, -1.0f},                // no range
        {std::nan(""), 0.0, 1.0, -1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PressureFromValuator(c.value, c.min, c.max), c.pressure) << c.value;
}

TEST(TabletPen, OnlyPointersWithAPressureValuatorArePens) {
    // Ranges pair with labels by position, so the pressure label at index 2 takes 0 to 2047.
    const std::vector<std::pair<double, double>> ranges = {{0, 1}, {0, 1}, {0, 2047}};
    const PenDevice pen =
        ClassifyPointerDevice(11, "Wacom Intuos Pen stylus", {"Abs X", "Abs Y", "Abs Pressure"}, ranges);
    EXPECT_EQ(pen.pressure_valuator, 2);
    EXPECT_EQ(pen.max, 2047.0);
    EXPECT_FALSE(pen.eraser);
    EXPECT_TRUE(
        ClassifyPointerDevice(12, "Wacom Intuos Pen eraser", {"Abs X", "Abs Y", "Abs Pressure"}, ranges).eraser);
    // Although its name contains "eraser", the device has no pressure label and so is not a pen.
    const PenDevice mouse = ClassifyPointerDevice(13, "Virtual core XTEST pointer eraser", {"Rel X", "Rel Y"}, ranges);
    EXPECT_EQ(mouse.pressure_valuator, -1);
    EXPECT_FALSE(mouse.eraser) << "only a pen has an eraser end";
}

TEST(TabletPen, EventsFollowThePenAndAMouseLeavesPressureOne) {
    const PenDevice stylus{11, 2, 0.0, 1000.0, false};
    const PenDevice eraser{12, 2, 0.0, 1000.0, true};
    const PenDevice mouse{13, -1, 0.0, 0.0, false};
    TabletPen& pen = TabletPenState();
    pen = TabletPen{};
    const double light = 250.0, firm = 750.0;
    // The last argument is the button: positive for a press, negative for a release, 0 for
    // neither. The reading may be null when an event carries none.
    ApplyPenEvent(pen, &stylus, &light, 1);
    EXPECT_TRUE(pen.present && pen.in_contact && pen.has_pressure);
    EXPECT_FLOAT_EQ(pen.pressure, 0.25f);
    EXPECT_FLOAT_EQ(SamplePenPressure(false), 0.25f);
    ApplyPenEvent(pen, &stylus, &firm, 0);
    // Cleared first, so that the true below can only come from the barrel press.
    RightClickFromPen() = false;
    ApplyPenEvent(pen, &stylus, nullptr, 3);
    EXPECT_FLOAT_EQ(pen.pressure, 0.75f) << "an event without the valuator keeps the last reading";
    EXPECT_TRUE(pen.barrel);
    EXPECT_TRUE(RightClickFromPen()) << "the barrel's right press";
    ApplyPenEvent(pen, &stylus, nullptr, -3);
    ApplyPenEvent(pen, &stylus, nullptr, 2);
    EXPECT_TRUE(RightClickFromPen()) << "only a right press changes it; a release or a middle press leaves it";
    ApplyPenEvent(pen, &stylus, nullptr, -1);
    EXPECT_FALSE(pen.in_contact);
    ApplyPenEvent(pen, &eraser, &light, 1);
    EXPECT_TRUE(pen.eraser);
    EXPECT_FALSE(pen.barrel) << "turning the pen over starts afresh";

    // A mouse moves: no pen, pressure 1, and the brush is told nothing is known.
    ApplyPenEvent(pen, &mouse, nullptr, 0);
    EXPECT_FALSE(pen.present);
    EXPECT_FLOAT_EQ(pen.pressure, 1.0f);
    // The stored pressure is 1 after the mouse moves, yet the sample is negative because no pen is
    // present.
    EXPECT_LT(SamplePenPressure(false), 0.0f);
    EXPECT_TRUE(RightClickFromPen()) << "a mouse moving is no right press";
    ApplyPenEvent(pen, &mouse, nullptr, 3);
    EXPECT_FALSE(RightClickFromPen()) << "the mouse's right press";
    ApplyPenEvent(pen, nullptr, &firm, 1);
    EXPECT_FALSE(pen.present) << "an unknown device is no pen";
}

TEST(TabletPen, OnlyNewWindowsAreMarked) {
    std::vector<uintptr_t> remembered;
    EXPECT_EQ(NewWindowHandles({0, 7, 9}, remembered), (std::vector<uintptr_t>{7, 9}));
    // The first call left 7 and 9 in remembered and skipped the 0, so only 12 is new.
    EXPECT_EQ(NewWindowHandles({7, 9, 12}, remembered), (std::vector<uintptr_t>{12}));
    EXPECT_TRUE(NewWindowHandles({7, 9, 12}, remembered).empty());
}

}  // namespace

namespace {

TEST(PenEraserEnd, PicksTheEraserWhileItTouchesAndGivesTheToolBack) {
    constexpr int32_t kBrush = 0, kText = 1, kEraser = 5;
    // Keeps the tool to give back between calls, so the steps below depend on their order.
    EraserEnd end;
    EXPECT_EQ(FollowEraserEnd(end, true, true, kBrush), kEraser);
    EXPECT_EQ(FollowEraserEnd(end, true, true, kEraser), kEraser);
    EXPECT_EQ(FollowEraserEnd(end, false, true, kEraser), kEraser) << "not while the button is held or just released";
    // The Brush returns only once the eraser end is up and the button flag is false too.
    EXPECT_EQ(FollowEraserEnd(end, false, false, kEraser), kBrush);
    EXPECT_EQ(FollowEraserEnd(end, false, false, kBrush), kBrush);

    // Text chosen while the eraser end touches stays after the lift.
    EXPECT_EQ(FollowEraserEnd(end, true, true, kBrush), kEraser);
    // The tool in hand is no longer the Eraser, so the remembered Brush is not forced back.
    EXPECT_EQ(FollowEraserEnd(end, false, false, kText), kText);

    // With the Eraser already in hand nothing changes, and it stays after the lift.
    EXPECT_EQ(FollowEraserEnd(end, true, true, kEraser), kEraser);
    EXPECT_EQ(FollowEraserEnd(end, false, false, kEraser), kEraser);
}

}  // namespace
