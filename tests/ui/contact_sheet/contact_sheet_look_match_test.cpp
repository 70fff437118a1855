#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/contact_sheet/contact_sheet_look_match.h"

namespace {

std::vector<float> Flat(int pixels, float r, float g, float b, float a = 1.0f) {
    std::vector<float> out;
    for (int i = 0; i < pixels; ++i) out.insert(out.end(), {r, g, b, a});
    return out;
}

ThumbnailLook Grey(double y) {
    ThumbnailLook look;
    look.mean_r = look.mean_g = look.mean_b = look.mean_y = y;
    look.count = 4;
    return look;
}

TEST(ContactSheetLookMatch, MeasuresMeansSpreadAndSaturation) {
    // Two pixels: black and white, both opaque; a third nearly transparent one is left out.
    std::vector<float> pixels = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0.005f};
    const ThumbnailLook look = MeasureThumbnailLook(pixels, 3, 1);
    EXPECT_EQ(look.count, 2);
    EXPECT_NEAR(look.mean_y, 0.5, 1e-9);
    EXPECT_NEAR(look.std_y, 0.5, 1e-9);
    EXPECT_NEAR(look.mean_sat, 0.0, 1e-9);
    const ThumbnailLook red = MeasureThumbnailLook(Flat(4, 1.0f, -1.0f, 0.0f), 2, 2);
    EXPECT_NEAR(red.mean_g, 0.0, 1e-9);  // negatives count as 0
    EXPECT_NEAR(red.mean_sat, 1.0, 1e-9);
}

TEST(ContactSheetLookMatch, NonFinitePixelsAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> pixels = Flat(2, 0.5f, 0.5f, 0.5f);
    for (const std::vector<float>& bad : {std::vector<float>{nan, 0, 0, 1}, {0, inf, 0, 1}, {0, 0, 0, nan}})
        pixels.insert(pixels.end(), bad.begin(), bad.end());
    const ThumbnailLook look = MeasureThumbnailLook(pixels, 5, 1);
    EXPECT_EQ(look.count, 2);
    EXPECT_NEAR(look.mean_y, 0.5, 1e-6);
    EXPECT_TRUE(LookMeasured(look));
    // Only unusable pixels: nothing measured, and the grade is the master's, all finite.
    const ThumbnailLook none = MeasureThumbnailLook(Flat(4, nan, nan, nan), 2, 2);
    EXPECT_FALSE(LookMeasured(none));
    // A look with a figure that is not finite is not a measured look either.
    ThumbnailLook spread = Grey(0.2);
    spread.std_y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LookMeasured(spread));
    GradingParams master;
    master.exposure = 0.5f;
    GradingParams target;
    MatchGradeToMaster(master, Grey(0.2), none, target);
    EXPECT_EQ(target.exposure, 0.5f);
    EXPECT_EQ(target.rgb, master.rgb);
}

TEST(ContactSheetLookMatch, UnmeasuredThumbnails) {
    EXPECT_EQ(MeasureThumbnailLook(Flat(4, 1, 1, 1, 0.0f), 2, 2).count, 0);  // fully transparent
    EXPECT_EQ(MeasureThumbnailLook(Flat(3, 1, 1, 1), 2, 2).count, 0);        // not a whole picture
    EXPECT_EQ(MeasureThumbnailLook({}, 0, 0).count, 0);
}

TEST(ContactSheetLookMatch, GradeFollowsTheMastersLook) {
    GradingParams master;
    master.exposure = 1.0f;
    master.rgb = {2.0f, 1.0f, 1.0f};
    master.gamma = 1.3f;
    master.mask = 3;
    GradingParams target;
    target.mask = 5;
    target.gamma = 0.7f;

    MatchGradeToMaster(master, Grey(0.2), Grey(0.4), target);  // twice as bright: one stop down
    EXPECT_NEAR(target.exposure, 0.0f, 1e-6);
    EXPECT_EQ(target.mask, 5);
    EXPECT_EQ(target.gamma, 1.3f);  // the rest is the master's

    MatchGradeToMaster(master, Grey(0.32), Grey(0.01), target);  // 32 times darker: capped at +4 stops
    EXPECT_NEAR(target.exposure, 5.0f, 1e-6);

    ThumbnailLook reddish = Grey(0.2);
    reddish.mean_r = 0.1;  // half the master's red share
    MatchGradeToMaster(master, Grey(0.2), reddish, target);
    EXPECT_NEAR(target.rgb[0], 4.0f, 1e-6);  // 2 x 2, at most 4
    EXPECT_NEAR(target.rgb[1], 1.0f, 1e-6);

    ThumbnailLook flat = Grey(0.2), contrasty = Grey(0.2);
    flat.std_y = 0.02;
    flat.mean_sat = 0.1;
    contrasty.std_y = 0.08;
    contrasty.mean_sat = 0.4;
    MatchGradeToMaster(master, contrasty, flat, target);
    EXPECT_NEAR(target.contrast, 2.0f, 1e-6);    // 4x, capped
    EXPECT_NEAR(target.saturation, 4.0f, 1e-6);  // 4x
}

}  // namespace
