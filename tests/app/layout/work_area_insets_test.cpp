/*
 * Checks how ViewportInsets turns the usable part of a monitor into margins on a viewport's four
 * sides. Insets appear only when full screen, the main viewport and the rectangle's own flag all
 * hold; with one of them missing the result is the empty WorkInsets.
 */
#include "app/layout/work_area_insets.h"

#include <gtest/gtest.h>

namespace {

struct InsetCase {
    const char* name;
    bool full_screen;
    UsableRect usable;
    bool main_viewport;
    ViewportBox viewport;
    WorkInsets expected;
};

TEST(WorkAreaInsets, ShrinksToTheUsableRectangleOnlyInFullScreenOnTheMainViewport) {
    const ViewportBox monitor{0.0f, 0.0f, 1920.0f, 1080.0f};
    // Right and bottom insets are the viewport's far edge less the usable one: with the dock, 1920
    // - (64 + 1856) = 0 and 1080 - (0 + 1040) = 40. In the fractional case the viewport's top 0.6
    // rounds to 1, so the top inset is 30 - 1 = 29.
    const InsetCase cases[] = {
        {"windowed", false, {0, 32, 1920, 1048, true}, true, monitor, {}},
        {"same rectangle", true, {0, 32, 1920, 1048, false}, true, monitor, {}},
        {"other viewport", true, {0, 32, 1920, 1048, true}, false, monitor, {}},
        {"top panel", true, {0, 32, 1920, 1048, true}, true, monitor, {0, 32, 0, 0}},
        {"dock on the left, panel below", true, {64, 0, 1856, 1040, true}, true, monitor, {64, 0, 0, 40}},
        {"panel on the right", true, {0, 0, 1880, 1080, true}, true, monitor, {0, 0, 40, 0}},
        // A usable rectangle larger than the viewport never gives negative insets.
        {"usable beyond", true, {-10, -10, 1940, 1100, true}, true, monitor, {0, 0, 0, 0}},
        // The viewport is rounded to whole pixels first.
        {"fractional viewport", true, {0, 30, 1920, 1050, true}, true, {0.4f, 0.6f, 1919.6f, 1079.4f}, {0, 29, 0, 0}},
    };
    for (const InsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkInsets got = ViewportInsets(c.full_screen, c.usable, c.main_viewport, c.viewport);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

}  // namespace
