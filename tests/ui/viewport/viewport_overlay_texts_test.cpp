/*
 * Checks the short texts shown with the viewport's picture and the arithmetic that places them. A
 * size text from PictureSizeText is fed on to ResolutionLineText, whose parts JoinResolutionLine
 * makes into one string, with the frame lock text as a possible tail. The placing tests share
 * kEdges as their baseline and copy it where one edge must differ. Text widths are passed in as
 * plain numbers and the font size is 10, so each expected coordinate can be worked out by hand.
 */
#include "ui/viewport/viewport_overlay_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureSizeText, NamesTheProxyAndTheOriginal) {
    EXPECT_EQ(PictureSizeText(1920, 1080, 1.0f, 0, 0).text, "1920x1080");
    EXPECT_EQ(PictureSizeText(960, 540, 0.5f, 1920, 1080).text, "960x540 (Proxy 1/2 - Original: 1920x1080)");
    // The label follows the two sizes rather than the scale passed in: 1000 / 1920 is 0.5208,
    // hence 0.52 and not 1/2.
    EXPECT_EQ(PictureSizeText(1000, 562, 0.5f, 1920, 1080).scale_label, "0.52");
    // With no original size given (0 x 0) it is worked back from the scale: 480 / 0.25 = 1920 and
    // 270 / 0.25 = 1080.
    EXPECT_EQ(PictureSizeText(480, 270, 0.25f, 0, 0).text, "480x270 (Proxy 1/4 - Original: 1920x1080)");
    // A width of 1 does not count as a picture, so there is no text at all.
    EXPECT_EQ(PictureSizeText(1, 1080, 1.0f, 0, 0).text, "");
}

TEST(LoadingSpinner, TurnsWhileAPictureIsAwaitedOutsideAHeldSecond) {
    // Either of the third and fourth flags is enough to turn the spinner; the cases below show
    // that the other flags can each veto it.
    EXPECT_TRUE(LoadingSpinnerShown(true, false, true, false, false));
    EXPECT_TRUE(LoadingSpinnerShown(true, false, false, true, false));
    EXPECT_FALSE(LoadingSpinnerShown(false, false, true, true, false)) << "nothing to show";
    EXPECT_FALSE(LoadingSpinnerShown(true, true, true, true, false)) << "the picture is drawn";
    EXPECT_FALSE(LoadingSpinnerShown(true, false, true, true, true)) << "a held picture's first second";
    EXPECT_FALSE(LoadingSpinnerShown(true, false, false, false, false));
}

}  // namespace

namespace {

TEST(FrameLockText, OnlyWhileComparing) {
    EXPECT_EQ(FrameLockText(true, true, 10, true, 12), "[A Locked: 10, B Locked: 12]");
    // The frame number of an unlocked track is still passed (12 here) but must not reach the text.
    EXPECT_EQ(FrameLockText(true, true, 10, false, 12), "[Track A Locked: 10]");
    EXPECT_EQ(FrameLockText(true, false, 10, true, 12), "[Track B Locked: 12]");
    EXPECT_EQ(FrameLockText(false, true, 10, true, 12), "");
}

TEST(ResolutionLine, MainPartThenTheDimmerDetail) {
    const ResolutionLine half = ResolutionLineText(960, 540, PictureSizeText(960, 540, 0.5f, 1920, 1080), "");
    EXPECT_EQ(half.main, "960\u00d7540");
    // The proxy detail is reworded for this line: lower case, in brackets, with a middle dot and
    // multiplication signs in place of the hyphen and the x.
    EXPECT_EQ(JoinResolutionLine(half), "960\u00d7540 (proxy 1/2 \u00b7 original 1920\u00d71080)");
    const ResolutionLine locked =
        ResolutionLineText(320, 240, PictureSizeText(320, 240, 1.0f, 0, 0), "[Track A Locked: 3]");
    EXPECT_EQ(JoinResolutionLine(locked), "320\u00d7240 [Track A Locked: 3]");
    // Without a usable size the lock text is dropped too, so it never stands alone on the line.
    EXPECT_EQ(JoinResolutionLine(ResolutionLineText(1, 240, {}, "[Track A Locked: 3]")), "");
}

TEST(EssentialInfoLine, KeepsOnlyAPlainSentenceAboutASlowDecoder) {
    InfoLineTexts texts{"960x540", "Decode 50 ms/frame, too slow for 24 fps", true};
    // The first flag is off, so the texts must come through untouched; the next call works on the
    // same struct and relies on that.
    SimplifyInfoLineForEssential(false, false, true, texts);
    EXPECT_EQ(texts.info, "960x540") << "the Complete level keeps the line";
    SimplifyInfoLineForEssential(true, false, true, texts);
    EXPECT_EQ(texts.info, "");
    EXPECT_EQ(texts.decode, "Decoding is too slow: some frames are skipped.");
    EXPECT_TRUE(texts.warning);

    InfoLineTexts lowered{"960x540", "Decode 50 ms/frame - lowered to 1/2 (Auto)", true};
    SimplifyInfoLineForEssential(true, true, true, lowered);
    EXPECT_EQ(lowered.decode, "Decoding is too slow: the picture is shown at a lower resolution.");

    InfoLineTexts keeping_up{"960x540", "Decode 12 ms/frame", false};
    // With the third flag off the measured decode time is removed and no sentence takes its place.
    SimplifyInfoLineForEssential(true, false, false, keeping_up);
    EXPECT_EQ(keeping_up.decode, "");
    EXPECT_FALSE(keeping_up.warning);
}

}  // namespace

namespace {

// Picture 100..900 below a window from 0..1000 at the top 0; font size 10.
constexpr InfoLineEdges kEdges{100.0f, 900.0f, 200.0f, 0.0f, 1000.0f, 0.0f};

TEST(PlaceInfoLine, OneLineAboveThePictureEndingAtItsRightEdge) {
    const InfoLinePlacement p = PlaceInfoLine(kEdges, 10.0f, 80.0f, 50.0f);
    // Right-aligned to the picture: 900 - 80 = 820. The line ends 5 above the picture top, so its
    // own top is 200 - 5 - 10 = 185.
    EXPECT_FLOAT_EQ(p.info.x, 820.0f);
    EXPECT_FLOAT_EQ(p.info.y, 185.0f);
    // The decode text stands left of the info text with a gap of 14, so it ends at 820 - 14 = 806
    // and starts at 756, which is also where the box begins.
    EXPECT_FLOAT_EQ(p.decode.x, 820.0f - 14.0f - 50.0f);
    EXPECT_FLOAT_EQ(p.decode.right, 806.0f);
    EXPECT_FLOAT_EQ(p.x0, 756.0f);
    EXPECT_FLOAT_EQ(p.x1, 900.0f);
    EXPECT_FLOAT_EQ(p.y1 - p.y0, 10.0f);
}

TEST(PlaceInfoLine, StacksAtThePictureLeftAndCutsToTheWindowWhenCrowded) {
    InfoLineEdges top = kEdges;
    top.picture_top = 3.0f;  // the line cannot rise above the window's top margin
    // 600 + 14 + 600 is wider than the picture's 800, so the texts are stacked instead of sharing
    // a line.
    const InfoLinePlacement p = PlaceInfoLine(top, 10.0f, 600.0f, 600.0f);
    EXPECT_FLOAT_EQ(p.info.x, 100.0f);
    EXPECT_FLOAT_EQ(p.decode.x, 100.0f);
    EXPECT_FLOAT_EQ(p.info.y, 5.0f) << "the stack cannot rise above the window's top margin";
    // Stacked lines are 12 apart, the font size plus a gap of 2: 5 + 12 = 17.
    EXPECT_FLOAT_EQ(p.decode.y, 17.0f) << "the lines never overlap";
    // Here right is the limit for cutting, the window's edge less a margin of 5, and not the
    // text's own end at 700.
    EXPECT_FLOAT_EQ(p.info.right, 995.0f);

    const InfoLinePlacement wide = PlaceInfoLine(kEdges, 10.0f, 2000.0f, 0.0f);
    // Right alignment would start at 900 - 2000 = -1100, so the start is held at the window's left
    // margin of 5.
    EXPECT_FLOAT_EQ(wide.info.x, 5.0f);
    EXPECT_FLOAT_EQ(wide.x1, 900.0f) << "the box ends where the cut text ends";
    EXPECT_FALSE(wide.decode.placed);
    EXPECT_FALSE(PlaceInfoLine(kEdges, 10.0f, 0.0f, 50.0f).info.placed) << "no decode text without an info text";
}

TEST(PlaceInfoLine, TheBannerSitsAtThePictureLeftOnTheLineOrHeadsTheStack) {
    const InfoLinePlacement line = PlaceInfoLine(kEdges, 10.0f, 80.0f, 50.0f, 200.0f);
    EXPECT_FLOAT_EQ(line.banner.x, 100.0f);
    EXPECT_FLOAT_EQ(line.banner.y, 185.0f);
    EXPECT_FLOAT_EQ(line.info.y, 185.0f);
    EXPECT_FLOAT_EQ(line.x0, 100.0f);
    EXPECT_FLOAT_EQ(line.x1, 900.0f);

    const InfoLinePlacement alone = PlaceInfoLine(kEdges, 10.0f, 0.0f, 0.0f, 200.0f);
    EXPECT_TRUE(alone.banner.placed) << "the banner shows without a picture size";
    EXPECT_FALSE(alone.info.placed);
    // With only the banner placed, the box shrinks to it: 100 + 200 = 300.
    EXPECT_FLOAT_EQ(alone.x1, 300.0f);

    // 100 + 700 + 14 passes the decode text at 756: one text per line.
    const InfoLinePlacement crowded = PlaceInfoLine(kEdges, 10.0f, 80.0f, 50.0f, 700.0f);
    EXPECT_FLOAT_EQ(crowded.banner.x, 100.0f);
    EXPECT_FLOAT_EQ(crowded.info.x, 100.0f);
    // Three lines of 10 with two gaps of 2 take 34, counted up from 195, the bottom of the single
    // line.
    EXPECT_FLOAT_EQ(crowded.banner.y, 195.0f - 34.0f);
    EXPECT_FLOAT_EQ(crowded.info.y, 195.0f - 22.0f);
    EXPECT_FLOAT_EQ(crowded.decode.y, 195.0f - 10.0f) << "the stack ends where the line would have been";
    EXPECT_FLOAT_EQ(crowded.y1, 195.0f);

    InfoLineEdges right = kEdges;
    right.picture_left = 980.0f;
    // 980 + 200 would pass the window's right edge, so the banner moves back to 1000 - 5 - 200 =
    // 795.
    EXPECT_FLOAT_EQ(PlaceInfoLine(right, 10.0f, 0.0f, 0.0f, 200.0f).banner.x, 795.0f) << "kept inside the window";
}

TEST(PlaceInfoLine, LoweringMovesTextsAndBoxTogether) {
    InfoLinePlacement p = PlaceInfoLine(kEdges, 10.0f, 80.0f, 50.0f);
    // Changes the placement in place: the tops go from 185 to 215 and the box bottom from 195 to
    // 225.
    LowerInfoLine(p, 30.0f);
    EXPECT_FLOAT_EQ(p.info.y, 215.0f);
    EXPECT_FLOAT_EQ(p.decode.y, 215.0f);
    EXPECT_FLOAT_EQ(p.y0, 215.0f);
    EXPECT_FLOAT_EQ(p.y1, 225.0f);
}

}  // namespace
