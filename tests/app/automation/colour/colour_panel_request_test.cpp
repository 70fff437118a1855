// "color-panel" judges the values its members' kinds let through (a target,
// a picker, a preset's name) before it changes anything: the first bad one,
// in the members' order, is the refusal. The curve editor copies a curve set
// to the grading target. A member of the wrong kind is the dispatcher's to
// refuse (TypedMembers).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/colour/colour_panel_command.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "colour/scopes/level_pickers.h"
#include "tests/app/automation/checked_members.h"

namespace {

using nlohmann::json;

ColorPanelRequest Asked(const json& request) {
    return ParseColorPanelRequest(testsupport::CheckedMembers(ColourPanelCommands(), "color-panel", request));
}

TEST(ColorPanelRequest, TheFirstBadValueInTheMembersOrderRefusesTheWholeRequest) {
    struct Case {
        json body;
        const char* refusal;
    };
    const Case cases[] = {
        {{{"target", "a"}}, "'target' must be A, B or A+B"},
        {{{"before_after", true}, {"picker", "blue"}, {"target", "C"}}, "'target' must be A, B or A+B"},
        {{{"picker", "blue"}, {"before_after", false}}, "'picker' must be black, grey, white or none"},
        {{{"preset_save", ""}}, "'preset_save' must be a preset's name"},
        {{{"preset_apply", ""}, {"preset_save", "Warm"}}, "'preset_apply' must be a preset's name"},
        {{{"preset_save", ""}, {"picker", "blue"}}, "'picker' must be black, grey, white or none"},
    };
    for (const Case& c : cases) {
        const ColorPanelRequest asked = Asked(c.body);
        EXPECT_FALSE(asked.valid) << c.body;
        EXPECT_EQ(asked.refusal, c.refusal) << c.body;
        EXPECT_FALSE(asked.target || asked.before_after || asked.preset_save) << "a refused request asks nothing";
    }
}

TEST(ColorPanelRequest, GivenMembersAreReadAndAbsentOnesAskNothing) {
    const ColorPanelRequest asked = Asked({{"target", "A+B"},
                                           {"picker", "gray"},
                                           {"levels_auto", true},
                                           {"preset_apply", "Warm"},
                                           {"curves_window", false}});
    ASSERT_TRUE(asked.valid) << asked.refusal;
    EXPECT_EQ(asked.target, 2);
    EXPECT_EQ(asked.picker, kPickerGrey);
    EXPECT_TRUE(asked.levels_auto);
    EXPECT_EQ(asked.preset_apply, "Warm");
    EXPECT_FALSE(asked.before_after.has_value());
    EXPECT_EQ(asked.curves_window, false);
    EXPECT_FALSE(asked.hue_ranges_window.has_value());
    EXPECT_FALSE(asked.preset_save.has_value());
    const ColorPanelRequest empty = Asked(json::object());
    EXPECT_TRUE(empty.valid);
    EXPECT_FALSE(empty.levels_auto);
    EXPECT_EQ(Asked({{"picker", "none"}}).picker, kPickerNone);
    EXPECT_EQ(Asked({{"target", "B"}, {"before_after", true}}).before_after, true);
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
