// A save asked for on every wheel notch runs once, half a second after the
// last notch, and never again until asked anew.
#include <gtest/gtest.h>

#include "app/colour_panel/colour_panel_tab.h"

namespace {

TEST(DelayedSettingsSave, ManyAsksGiveOneSaveAfterTheLast) {
    DelayedSettingsSave save;
    EXPECT_FALSE(save.TakeDue(10.0));
    for (const double notch : {1.0, 1.1, 1.3, 1.45}) {
        save.Ask(notch);
        EXPECT_FALSE(save.TakeDue(notch + 0.2));
    }
    EXPECT_FALSE(save.TakeDue(1.9));
    EXPECT_TRUE(save.TakeDue(1.95));
    EXPECT_FALSE(save.TakeDue(3.0));
}

}  // namespace
