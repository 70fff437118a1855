/*
 * Checks the opacity of a toast that lasts 4 s and the time left before it fades: full up to age
 * 3, 0.75 at 3.25, gone from 4 on.
 */
#include "viewer/toast_overlay.h"

#include <gtest/gtest.h>

namespace {

TEST(ToastFade, FullUntilTheLastSecondThenGone) {
    struct Case {
        double age;
        float opacity;
        double before_fade;
    };
    const Case cases[] = {{0.0, 1.0f, 3.0},   {2.5, 1.0f, 0.5}, {3.0, 1.0f, 0.0},
                          {3.25, 0.75f, 0.0}, {4.0, 0.0f, 0.0}, {9.0, 0.0f, 0.0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ToastOpacity(c.age, 4.0f), c.opacity) << c.age;
        EXPECT_DOUBLE_EQ(ToastSecondsBeforeFade(c.age, 4.0f), c.before_fade) << c.age;
    }
}

}  // namespace
