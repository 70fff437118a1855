#include "ui/viewport/viewport_overlay_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureSizeText, NamesTheProxyAndTheOriginal) {
    EXPECT_EQ(PictureSizeText(1920, 1080, 1.0f, 0, 0).text, "1920x1080");
    EXPECT_EQ(PictureSizeText(960, 540, 0.5f, 1920, 1080).text, "960x540 (Proxy 1/2 - Original: 1920x1080)");
    EXPECT_EQ(PictureSizeText(1000, 562, 0.5f, 1920, 1080).scale_label, "0.52");
    EXPECT_EQ(PictureSizeText(480, 270, 0.25f, 0, 0).text, "480x270 (Proxy 1/4 - Original: 1920x1080)");
    EXPECT_EQ(PictureSizeText(1, 1080, 1.0f, 0, 0).text, "");
}

TEST(LoadingSpinner, TurnsWhileAPictureIsAwaitedOutsideAHeldSecond) {
    EXPECT_TRUE(LoadingSpinnerShown(true, false, true, false, false));
    EXPECT_TRUE(LoadingSpinnerShown(true, false, false, true, false));
    EXPECT_FALSE(LoadingSpinnerShown(false, false, true, true, false)) << "nothing to show";
    EXPECT_FALSE(LoadingSpinnerShown(true, true, true, true, false)) << "the picture is drawn";
    EXPECT_FALSE(LoadingSpinnerShown(true, false, true, true, true)) << "a held picture's first second";
    EXPECT_FALSE(LoadingSpinnerShown(true, false, false, false, false));
}

}  // namespace
