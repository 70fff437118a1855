// "color-panel" reads its whole request before it changes anything: the first
// bad key, in reading order, is the refusal, and null stands for absent. The
// curve editor copies a curve set to the grading target.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/colour/colour_panel_command.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "colour/scopes/level_pickers.h"

namespace {

using nlohmann::json;

TEST(ColorPanelRequest, TheFirstBadKeyInReadingOrderRefusesTheWholeRequest) {
    struct Case {
        json body;
        const char* refusal;
    };
    const Case cases[] = {
        {{{"target", "a"}}, "'target' must be A, B or A+B"},
        {{{"target", 1}}, "'target' must be A, B or A+B"},
        {{{"before_after", "yes"}, {"target", "C"}}, "'target' must be A, B or A+B"},
        {{{"before_after", 1}}, "'before_after' must be true or false"},
        {{{"picker", "blue"}, {"before_after", 0}}, "'before_after' must be true or false"},
        {{{"picker", true}}, "'picker' must be black, grey, white or none"},
        {{{"levels_auto", "true"}}, "'levels_auto' must be true or false"},
        {{{"hue_ranges_window", 1}, {"curves_window", true}}, "'hue_ranges_window' must be true or false"},
        {{{"preset_save", ""}}, "'preset_save' must be a preset's name"},
        {{{"preset_apply", 3}, {"preset_save", "Warm"}}, "'preset_apply' must be a preset's name"},
    };
    for (const Case& c : cases) {
        const ColorPanelRequest asked = ParseColorPanelRequest(c.body);
        EXPECT_FALSE(asked.valid) << c.body;
        EXPECT_EQ(asked.refusal, c.refusal) << c.body;
        EXPECT_FALSE(asked.target || asked.before_after || asked.preset_save) << "a refused request asks nothing";
    }
}

TEST(ColorPanelRequest, GivenKeysAreReadAndNullOnesAreAbsent) {
    const ColorPanelRequest asked = ParseColorPanelRequest({{"target", "A+B"},
                                                            {"picker", "gray"},
                                                            {"levels_auto", true},
                                                            {"preset_apply", "Warm"},
                                                            {"before_after", nullptr},
                                                            {"curves_window", false},
                                                            {"hue_ranges_window", nullptr}});
    ASSERT_TRUE(asked.valid) << asked.refusal;
    EXPECT_EQ(asked.target, 2);
    EXPECT_EQ(asked.picker, kPickerGrey);
    EXPECT_TRUE(asked.levels_auto);
    EXPECT_EQ(asked.preset_apply, "Warm");
    EXPECT_FALSE(asked.before_after.has_value());
    EXPECT_EQ(asked.curves_window, false);
    EXPECT_FALSE(asked.hue_ranges_window.has_value());
    EXPECT_FALSE(asked.preset_save.has_value());
    const ColorPanelRequest empty = ParseColorPanelRequest(json::object());
    EXPECT_TRUE(empty.valid);
    EXPECT_FALSE(empty.levels_auto);
    EXPECT_EQ(ParseColorPanelRequest({{"picker", "none"}}).picker, kPickerNone);
}

TEST(ColorPanelRequest, CurvesGoToTheTargetOnly) {
    GradeCurves bent;
    GradeCurve& master = bent.channels[0];
    master.count = 3;
    master.points[1] = {0.5f, 0.7f};
    master.points[2] = {1.0f, 1.0f};
    struct Case {
        int32_t target;
        bool a, b;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false},
                          Case{-1, false, false}}) {
        GradingParams a, b;
        CopyCurvesToTarget(a, b, c.target, bent);
        EXPECT_EQ(a.curves == bent, c.a) << c.target;
        EXPECT_EQ(b.curves == bent, c.b) << c.target;
    }
}

}  // namespace
