/*
 * Checks when a right click opens the pen's quick menu: each refusing row differs from the first,
 * accepted one in a single argument, so it shows that this condition alone is enough to keep the
 * menu shut.
 */
#include "review/annotations/pen_quick_menu.h"

#include <gtest/gtest.h>

namespace pen_quick_menu_test {

TEST(PenQuickMenuTest, OnlyThePensRightClickOverThePictureWithADrawingToolOpensIt) {
    struct Case {
        bool hovered, drives, right_click, from_pen;
        int tool;
        bool opens;
        const char* why;
    };
    const Case cases[] = {
        {true, true, true, true, 0, true, "the pen's right click with the Brush"},
        {true, true, true, true, 3, true, "with the Shape"},
        {true, true, true, false, 0, false, "a mouse's right click"},
        {false, true, true, true, 0, false, "off the picture"},
        {true, false, true, true, 0, false, "a seat that does not drive"},
        {true, true, false, true, 0, false, "no right click"},
        {true, true, true, true, 4, false, "the Laser"},
        {true, true, true, true, -1, false, "the Select tool"},
        {true, true, true, true, 5, false, "the Eraser"},
    };
    // The result depends on the arguments alone, so rows can be added in any order.
    for (const Case& c : cases)
        EXPECT_EQ(PenQuickMenuOpens(c.hovered, c.drives, c.right_click, c.from_pen, c.tool), c.opens) << c.why;
}

}  // namespace pen_quick_menu_test
