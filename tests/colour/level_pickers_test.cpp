// The grade pickers: the pixel's luminance as it enters the Levels sets Input
// Black or White, the grey picker makes the pixel neutral; results go to the
// target's grade(s) and switch the fed stage on; and the refusal sentences.
#include "colour/scopes/level_pickers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Linear in, linear out: the input space is linear ACEScg.
GradingParams LinearGradeWithoutLevels() {
    GradingParams grade;
    grade.input_space = kInputLinearAcescg;
    grade.stages_off = kStageLevels | kStageRgbGain;
    return grade;
}

TEST(LevelPickers, BlackAndWhiteTakeTheLevelsInput) {
    const struct {
        int32_t kind;
        float grey, in_black, in_white;
        float want;
        const char* message;
    } cases[] = {
        {kPickerBlack, 0.25f, 0.0f, 1.0f, 0.25f, "Black picker: Input Black 0.250"},
        {kPickerBlack, 3.0f, 0.0f, 1.0f, 0.999f, "Black picker: Input Black 0.999"},
        {kPickerWhite, 0.0005f, 0.0f, 1.0f, 0.001f, "White picker: Input White 0.001"},
        // A NaN pixel reads black, as the viewer draws it.
        {kPickerWhite, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 0.001f, "White picker: Input White 0.001"},
        {kPickerWhite, 0.7f, 0.8f, 1.0f, 0.801f, "White picker: Input White 0.801"},
    };
    for (const auto& c : cases) {
        GradingParams a = LinearGradeWithoutLevels(), b = LinearGradeWithoutLevels();
        a.in_black = c.in_black;
        a.in_white = c.in_white;
        const float rgb[3] = {c.grey, c.grey, c.grey};
        std::string message;
        ASSERT_TRUE(ApplyLevelPicker(c.kind, rgb, GradingTarget::kA, a, b, message));
        EXPECT_NEAR(c.kind == kPickerBlack ? a.in_black : a.in_white, c.want, 1e-4f) << c.message;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(a.stages_off & kStageLevels, 0);
        EXPECT_EQ(b, LinearGradeWithoutLevels());  // B untouched with target A
    }
}

TEST(LevelPickers, GreyMakesThePixelNeutralOrRefuses) {
    GradingParams a = LinearGradeWithoutLevels(), b = LinearGradeWithoutLevels();
    const float warm[3] = {0.5f, 0.25f, 0.25f};
    std::string message;
    ASSERT_TRUE(ApplyLevelPicker(kPickerGrey, warm, GradingTarget::kBoth, a, b, message));
    EXPECT_EQ(message, "Gray picker: RGB Multiplier 0.606, 1.213, 1.213");
    EXPECT_EQ(a.rgb, b.rgb);
    EXPECT_NEAR(a.rgb[0] * 0.5f, a.rgb[1] * 0.25f, 1e-5f);
    EXPECT_EQ(a.stages_off & kStageRgbGain, 0);
    EXPECT_EQ(b.stages_off & kStageRgbGain, 0);

    GradingParams before = LinearGradeWithoutLevels();
    GradingParams untouched = before;
    const float magenta[3] = {0.5f, 0.0f, 0.5f};
    EXPECT_FALSE(ApplyLevelPicker(kPickerGrey, magenta, GradingTarget::kA, before, untouched, message));
    EXPECT_EQ(message, "Gray picker: that pixel has a black or negative channel, no gain makes it neutral");
    EXPECT_EQ(before, LinearGradeWithoutLevels());
    // A channel below a tenth of the luminance is held at a gain of 10.
    const float dim_blue[3] = {0.5f, 0.5f, 0.001f};
    ASSERT_TRUE(ApplyLevelPicker(kPickerGrey, dim_blue, GradingTarget::kB, before, untouched, message));
    EXPECT_FLOAT_EQ(untouched.rgb[2], 10.0f);
    EXPECT_EQ(before, LinearGradeWithoutLevels());  // A untouched with target B
    // Any other kind changes nothing and leaves the message.
    message = "kept";
    EXPECT_FALSE(ApplyLevelPicker(3, dim_blue, GradingTarget::kA, before, untouched, message));
    EXPECT_EQ(message, "kept");
}

TEST(LevelPickers, RefusalsSayWhyNotNow) {
    EXPECT_EQ(PickerRefusal({false, GradingTarget::kA, false}),
              "Load a clip first: a picker reads the pixel you click");
    EXPECT_EQ(PickerRefusal({true, GradingTarget::kB, false}), "Load a clip on track B first");
    EXPECT_EQ(PickerRefusal({true, GradingTarget::kBoth, false}), "");
    EXPECT_EQ(AutoLevelsRefusal({GradingTarget::kA, true, false, 0, true}),
              "Turn Before / after off first: Auto reads the picture as graded");
    EXPECT_EQ(AutoLevelsRefusal({GradingTarget::kB, false, true, 1, true}),
              "Auto reads the picture on screen: show track B alone");
    EXPECT_EQ(AutoLevelsRefusal({GradingTarget::kBoth, false, true, 2, true}),
              "Auto reads the picture on screen: show track A alone");
    EXPECT_EQ(AutoLevelsRefusal({GradingTarget::kB, false, true, 2, true}), "");
    EXPECT_EQ(AutoLevelsRefusal({GradingTarget::kA, false, false, 0, false}),
              "Auto reads the scopes' histogram: no picture measured yet");
}

}  // namespace

TEST(LevelPickers, ThePanelReportNamesTheArmedPickerOrNull) {
    EXPECT_EQ(PickerToJson(kPickerBlack), "black");
    EXPECT_EQ(PickerToJson(kPickerGrey), "grey");
    EXPECT_EQ(PickerToJson(kPickerWhite), "white");
    for (const int32_t other : {int32_t{kPickerNone}, 3, -7}) EXPECT_TRUE(PickerToJson(other).is_null()) << other;
}
