/*
 * Checks the step that turns guide settings and a picture rectangle into a mask frame, bands, safe
 * boxes, a centre cross and a band alpha, then the JSON built from that result. Boxes hold left,
 * top, right and bottom edges, not sizes. The first two tests share a 16:9 picture placed off the
 * origin, so a result that ignored the picture's position would fail.
 */
#include "model/framing_guide_geometry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

constexpr GuideBox kHd = {100, 50, 1020, 567.5f};  // 920 x 517.5, 16:9

// The tolerance is needed because the tests derive their edges in float, perhaps in another order
// than the code does. A failure prints the index 0 to 3, which stands for left, top, right or
// bottom.
void ExpectBox(const GuideBox& box, const GuideBox& expected, const char* what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(box[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 0.01) << what << " " << i;
}

// A mask wider than the picture keeps its width (bands above and below), a
// narrower one its height (bands left and right), an equal one neither.
TEST(FramingGuideGeometry, TheMaskFrameKeepsTheSideItFitsAndBandsTheRest) {
    FramingGuides wide;
    wide.mask = 2;  // 2.39
    const FramingGuideGeometry letterbox = ComputeFramingGuides(wide, kHd);
    // The width of 920 stays, so the height is 920 / 2.39 = 384.9. Centred on y = 308.75, the
    // frame runs from about 116.3 to 501.2.
    const float height = 920.0f / 2.39f, top = (50 + 567.5f) / 2 - height / 2;
    ExpectBox(letterbox.frame, {100, top, 1020, top + height}, "2.39 frame");
    ASSERT_EQ(letterbox.band_count, 2);
    ExpectBox(letterbox.bands[0], {100, 50, 1020, top}, "top band");
    ExpectBox(letterbox.bands[1], {100, top + height, 1020, 567.5f}, "bottom band");

    FramingGuides square;
    square.mask = 5;
    const FramingGuideGeometry pillar = ComputeFramingGuides(square, kHd);
    // The height of 517.5 stays and is also the width, so half of it, 258.75, goes to each side of
    // the centre x = 560.
    ExpectBox(pillar.frame, {560 - 258.75f, 50, 560 + 258.75f, 567.5f}, "1:1 frame");
    ASSERT_EQ(pillar.band_count, 2);
    ExpectBox(pillar.bands[0], {100, 50, 560 - 258.75f, 567.5f}, "left band");

    FramingGuides same;
    same.mask = 3;  // 16:9 over a 16:9 picture
    EXPECT_EQ(ComputeFramingGuides(same, kHd).band_count, 0);
    ExpectBox(ComputeFramingGuides(same, kHd).frame, kHd, "16:9 frame");
    EXPECT_EQ(ComputeFramingGuides(FramingGuides{}, kHd).band_count, 0);
}

TEST(FramingGuideGeometry, SafeBoxesCrossAndAlphaFollowTheFrame) {
    FramingGuides guides;
    guides.mask = 4;  // 4:3
    guides.safe_areas = true;
    guides.center_cross = true;
    guides.opacity = 60;
    const FramingGuideGeometry geometry = ComputeFramingGuides(guides, kHd);
    // The 4:3 frame is 690 wide and starts at x = 215. The safe boxes are insets of this frame,
    // not of the picture: action safe starts at 215 + 24.15 = 239.15, title safe at 215 + 34.5 =
    // 249.5.
    const float fw = 517.5f * 4 / 3, x0 = 560 - fw / 2;
    ExpectBox(geometry.action_safe,
              {x0 + 0.035f * fw, 50 + 0.035f * 517.5f, x0 + 0.965f * fw, 567.5f - 0.035f * 517.5f}, "action safe");
    ExpectBox(geometry.title_safe, {x0 + 0.05f * fw, 50 + 0.05f * 517.5f, x0 + 0.95f * fw, 567.5f - 0.05f * 517.5f},
              "title safe");
    EXPECT_FLOAT_EQ(geometry.cross_x, 560);
    EXPECT_NEAR(geometry.cross_arm, 0.03 * 517.5, 0.01);
    // Opacity is a percentage and alpha a byte: 60 * 255 / 100 = 153.
    EXPECT_EQ(geometry.band_alpha, 153);
    guides.opacity = 100;
    EXPECT_EQ(ComputeFramingGuides(guides, kHd).band_alpha, 255);
    guides.opacity = 0;
    EXPECT_EQ(ComputeFramingGuides(guides, kHd).band_alpha, 0);
}

TEST(FramingGuideGeometry, RectsJsonNamesOnlyWhatIsOn) {
    FramingGuides guides;
    guides.mask = 1;
    // A 200 x 100 picture is wider than 1.85, so the frame is 185 wide and a band of 7.5 stands on
    // each side.
    nlohmann::json rects = FramingGuideRectsJson(ComputeFramingGuides(guides, {0, 0, 200, 100}));
    EXPECT_EQ(rects["picture"], (nlohmann::json{{"x", 0}, {"y", 0}, {"w", 200}, {"h", 100}}));
    EXPECT_EQ(rects["bands"].size(), 2u);
    // Parts that are off have no key at all, rather than a null or an empty box.
    EXPECT_FALSE(rects.contains("action_safe"));
    EXPECT_FALSE(rects.contains("cross"));
    guides.safe_areas = guides.center_cross = true;
    rects = FramingGuideRectsJson(ComputeFramingGuides(guides, {0, 0, 200, 100}));
    EXPECT_TRUE(rects.contains("action_safe") && rects.contains("title_safe"));
    EXPECT_EQ(rects["cross"]["x"], 100.0);
}

}  // namespace
