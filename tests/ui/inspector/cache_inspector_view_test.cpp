// The Cache & Performance tab's texts and the RAM limit its controls ask for.
#include <gtest/gtest.h>

#include "ui/inspector/cache_inspector_view.h"

TEST(CacheInspectorView, RamLimitControlsStayWithinOneAndTheMachine) {
    struct Case {
        int32_t limit, max, step, asked;
    };
    for (const Case& c : {
             Case{16, 32, -1, 15}, Case{16, 32, 1, 17}, Case{32, 32, 1, 32},  // "+" never passes the machine
             Case{40, 32, -1, 31},                                           // above the machine: from the machine
             Case{1, 1, -1, 1}, Case{1, 1, 1, 1}, Case{0, 8, -1, 1}}) {      // never below 1
        EXPECT_EQ(RamLimitStep(c.limit, c.max, c.step), c.asked)
            << c.limit << " of " << c.max << " step " << c.step;
    }
}

TEST(CacheInspectorView, ResolutionAndSettingsTexts) {
    EXPECT_EQ(DecodeResolutionText(1, 0.5f), "Decode resolution");
    EXPECT_EQ(DecodeResolutionText(4, 1.0f), "Decode resolution · Smart active: full res");
    EXPECT_EQ(DecodeResolutionText(4, 0.5f), "Decode resolution · Smart active: half res");
    EXPECT_EQ(DecodeResolutionText(4, 0.25f), "Decode resolution · Smart active: quarter res");
    EXPECT_EQ(DecodeResolutionText(4, 0.125f), "Decode resolution · Smart active: eighth res");
    EXPECT_EQ(CacheSettingsBriefText(16, false, 48, 0, false, 50),
              "RAM 16 GB · preload off · look-ahead 48 · VRAM auto · disk cache off");
    EXPECT_EQ(CacheSettingsBriefText(8, true, 24, 4, true, 100),
              "RAM 8 GB · preload on · look-ahead 24 · VRAM 4 GB · disk cache 100 GB");
    EXPECT_STREQ(CacheHealthWord(2), "Too slow: frames skipped");
    EXPECT_STREQ(CacheHealthWord(7), "Nothing being decoded");
}
