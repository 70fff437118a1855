#include "ui/viewport/viewport_overlay_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(AbLabelText, CutsLongNamesByCharactersNeverBytes) {
    EXPECT_EQ(CutLabelName(Repeat("a", 40)), Repeat("a", 40));
    EXPECT_EQ(CutLabelName(Repeat("a", 41)), Repeat("a", 37) + "...");
    // Forty-one two-byte letters: 37 whole letters are kept, none split.
    EXPECT_EQ(CutLabelName(Repeat("\xC3\xA9", 41)), Repeat("\xC3\xA9", 37) + "...");
    EXPECT_EQ(CutLabelName(Repeat("\xE6\x97\xA5", 40)), Repeat("\xE6\x97\xA5", 40)) << "40 three-byte characters fit";
    EXPECT_EQ(CutLabelName("ab\xFF" "c"), "ab\xEF\xBF\xBD" "c") << "a stray byte never reaches the status as is";

    EXPECT_EQ(AbLabelText('A', "", "shot.mov", false), "A");
    EXPECT_EQ(AbLabelText('B', "v003", "", false), "B v003");
    EXPECT_EQ(AbLabelText('B', "v003", "shot.mov", true), "B v003  shot.mov");
    EXPECT_EQ(AbLabelText('A', "v001", "shot.mov", true), "A  shot.mov") << "only B shows its version";
}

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
