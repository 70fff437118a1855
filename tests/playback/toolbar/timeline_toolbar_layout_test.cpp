/*
 * Fixes where the playback toolbar puts its controls, which of them fold into the More menu as the
 * width shrinks, and the sizes, names and menu entries that go with them. Most layout tests start
 * from FullMeasures, run the layout with default metrics and read fold_level, folded, placed and
 * group_x from the result. Expected positions are sums worked out by hand, so one changed width,
 * gap or padding moves many numbers here at once. Control ids appear both as kTl names and as bare
 * numbers, and the two must stay in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "playback/transport/loop_modes.h"
#include "playback/toolbar/status_icon_shape.h"
#include "playback/toolbar/toolbar_controls.h"
#include "playback/toolbar/toolbar_geometry.h"
#include "playback/toolbar/toolbar_layout.h"
#include "playback/toolbar/toolbar_measures.h"

namespace {

// Measures at scale 1 whose required widths per fold level are worked out by
// hand: groups ANNOTATE 184, VIEW 148, PLAYBACK 530 (490 with the one-line
// counter), COMPARE & DISPLAY 446 (264 without FPS and pixel aspect, 184
// without full screen and watermark too), margins 2 x 8, group gaps 14, More 34.
ToolbarMeasures FullMeasures(float width) {
    // Buttons are 34 wide and 2 apart, with a padding of 3 at each end of a group. The five of
    // ANNOTATE make 5 x 34 + 4 x 2 + 6 = 184, and the four of VIEW make 4 x 34 + 3 x 2 + 6 = 148.
    ToolbarMeasures m;
    m.width = width;
    m.scale = 1.0f;
    m.paint_tools_shown = true;
    m.ab_mode_on = true;
    m.loop_width = 100.0f;
    m.counter_two_line_width = 120.0f;
    // The 40 between the two counter widths is all that fold level 2 gains: PLAYBACK goes from 530
    // to 490.
    m.counter_single_line_width = 80.0f;
    m.fps_width = 90.0f;
    m.pixel_aspect_width = 80.0f;
    m.ab_segmented_width = 144.0f;
    m.decision_width = 82.0f;
    return m;
}

// Keeps the order of placed, so a test that compares the whole list checks the order as well as
// the members.
std::vector<int32_t> PlacedIds(const TimelineToolbarLayout& layout) {
    std::vector<int32_t> ids;
    for (const ToolbarPlacedControl& c : layout.placed) ids.push_back(c.control);
    return ids;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(TimelineToolbarLayout, EachControlFoldsFromItsOwnLevel) {
    // first_folded is the lowest level at which the control counts as collapsed. 8 lies past the
    // last level tried, so the expected value stays false at each of the seven.
    const struct {
        int32_t control;
        int32_t first_folded;  // 8: never
    } cases[] = {
        {kTlSelect, 3},      {kTlResetPan, 3},   {kTlBrush, 4},     {kTlLaserPointer, 4}, {kTlFps, 5},
        {kTlPixelAspect, 5}, {kTlFullscreen, 6}, {kTlWatermark, 6}, {kTlPaintBar, 6},     {kTlAbMode, 7},
        {kTlAbSegmented, 7}, {kTlStatus, 7},     {kTlPlayPause, 8}, {kTlCounter, 8},      {kTlMuteAudio, 8},
    };
    for (const auto& c : cases)
        for (int32_t level = 1; level <= 7; ++level)
            EXPECT_EQ(IsToolbarControlCollapsed(c.control, level), level >= c.first_folded)
                << "control " << c.control << " at level " << level;
}

TEST(TimelineToolbarLayout, KeepsTheFirstFoldLevelThatFits) {
    struct Case {
        float width;
        int32_t level;
        bool overflow;
    };
    // Level 1 needs 16 + 184 + 148 + 530 + 446 + 3 x 14 = 1366; 1365.5 still passes and 1365 does
    // not. Level 2 saves the counter's 40 and needs 1326. Level 3 drops VIEW but brings in More:
    // 16 + 184 + 490 + 446 + 34 + 3 x 14 = 1212. Dropping ANNOTATE and then two parts of COMPARE &
    // DISPLAY gives 1014, 832 and 752, and level 7 needs 16 + 490 + 14 + 34 = 554.
    const Case cases[] = {
        {2000.0f, 1, false}, {1366.0f, 1, false}, {1365.5f, 1, false}, {1365.0f, 2, false}, {1326.0f, 2, false},
        {1325.0f, 3, false}, {1212.0f, 3, false}, {1211.0f, 4, false}, {1014.0f, 4, false}, {1013.0f, 5, false},
        {832.0f, 5, false},  {831.0f, 6, false},  {752.0f, 6, false},  {751.0f, 7, false},  {554.0f, 7, false},
        {553.0f, 7, false},  {409.0f, 7, false},  {407.0f, 7, true},   {10.0f, 7, true},
    };
    for (const Case& c : cases) {
        const TimelineToolbarLayout layout = LayoutTimelineToolbar(FullMeasures(c.width), ToolbarLayoutMetrics{});
        EXPECT_EQ(layout.fold_level, c.level) << "width " << c.width;
        // Overflow begins only when nothing is left to narrow. With the loop toggle as an icon the
        // toolbar needs 488, of which 80 is the counter, so 409 leaves the counter 1 pixel and 407
        // leaves it less than none.
        EXPECT_EQ(layout.overflow, c.overflow) << "width " << c.width;
        // Level 2 differs from level 1 by the change to the one-line counter, so two lines belong
        // to level 1 alone.
        EXPECT_EQ(layout.two_line_counter, c.level == 1) << "width " << c.width;
        EXPECT_FALSE(layout.captions_shown);
    }
}

TEST(TimelineToolbarLayout, PlacesGroupsAgainstTheMarginsAndClampsPlaybackBetweenThem) {
    const TimelineToolbarLayout layout = LayoutTimelineToolbar(FullMeasures(1400.0f), ToolbarLayoutMetrics{});
    // The positions below are those of level 1, so another level stops the test here instead of
    // failing line after line.
    ASSERT_EQ(layout.fold_level, 1);
    EXPECT_EQ(layout.group_x[kTlGroupAnnotate], 8.0f);
    EXPECT_EQ(layout.group_x[kTlGroupView], 8.0f + 184.0f + 14.0f);
    // COMPARE & DISPLAY is set from the right edge, at 946. PLAYBACK then lands at 402, still
    // clear of VIEW, which ends at 206 + 148 = 354 and needs its own gap of 14.
    EXPECT_EQ(layout.group_x[kTlGroupCompare], 1400.0f - 8.0f - 446.0f);
    // Centred would be 435, but PLAYBACK must end a group gap before COMPARE.
    EXPECT_EQ(layout.group_x[kTlGroupPlayback], 946.0f - 14.0f - 530.0f);
    EXPECT_TRUE(layout.folded.empty());
    // Ids 0 to 25 are 26 controls; without the paint bar and the status box 24 remain.
    EXPECT_EQ(layout.placed.size(), 24u) << "every control but the one-line ones";
    // Controls inside ANNOTATE start after its padding and are 2 apart.
    EXPECT_EQ(layout.placed[0].control, kTlBrush);
    EXPECT_EQ(layout.placed[0].x, 11.0f);
    EXPECT_EQ(layout.placed[1].x, 11.0f + 34.0f + 2.0f);
}

TEST(TimelineToolbarLayout, PlaybackIsCentredWhenThereIsRoom) {
    // Centred, PLAYBACK runs from 1235 to 1765. VIEW ends at 354 and COMPARE & DISPLAY starts at
    // 2546, so neither neighbour pushes it aside.
    ToolbarMeasures m = FullMeasures(3000.0f);
    const TimelineToolbarLayout layout = LayoutTimelineToolbar(m, ToolbarLayoutMetrics{});
    EXPECT_EQ(layout.group_x[kTlGroupPlayback], 1235.0f);  // round((3000 - 530) / 2)
}

TEST(TimelineToolbarLayout, OmitsTheSegmentedControlWithoutCompareAndPaintToolsWhenHidden) {
    ToolbarMeasures m = FullMeasures(3000.0f);
    m.ab_mode_on = false;
    m.paint_tools_shown = false;
    const std::vector<int32_t> ids = PlacedIds(LayoutTimelineToolbar(m, ToolbarLayoutMetrics{}));
    EXPECT_FALSE(Contains(ids, kTlAbSegmented));
    // Hiding the paint tools takes out these four. The laser pointer shares their group but stays,
    // and the A/B button stays while compare is off.
    for (int32_t tool : {kTlBrush, kTlText, kTlArrow, kTlShape}) EXPECT_FALSE(Contains(ids, tool));
    EXPECT_TRUE(Contains(ids, kTlLaserPointer));
    EXPECT_TRUE(Contains(ids, kTlAbMode));
}

TEST(TimelineToolbarLayout, NarrowToolbarFoldsInGroupOrderAndPutsMoreAtTheRight) {
    // 600 lies between the 554 of level 7 and the 752 of level 6, so the last level fits with
    // nothing narrowed.
    const TimelineToolbarLayout layout = LayoutTimelineToolbar(FullMeasures(600.0f), ToolbarLayoutMetrics{});
    ASSERT_EQ(layout.fold_level, 7);
    // Folded controls are listed in the order their groups fold: VIEW (3 to 6) from level 3,
    // ANNOTATE (15 to 19) from level 4, then COMPARE & DISPLAY. That last group keeps its own
    // order inside, so 2 and 22 precede 0 and 1 although they fold later, at level 7 instead of 5.
    const std::vector<int32_t> expected = {3, 4, 5, 6, 15, 16, 17, 18, 19, 2, 22, 0, 1, 21, 20};
    EXPECT_EQ(layout.folded, expected);
    EXPECT_EQ(layout.more_x, 600.0f - 8.0f - 34.0f);
    EXPECT_EQ(layout.more_width, 34.0f);
    const std::vector<int32_t> ids = PlacedIds(layout);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13, 14, 23})) << "PLAYBACK never folds";
    for (const ToolbarPlacedControl& c : layout.placed) {
        // 14 is the group gap, kept in front of More just as between two groups.
        EXPECT_LE(c.x + c.width, layout.more_x - 14.0f) << "control " << c.control << " runs into More";
    }
}

// Past the last fold level PLAYBACK stays whole before the More button: the
// loop toggle narrows to an icon, then the counter to the room left, never
// running under More or past the toolbar's edge.
TEST(TimelineToolbarLayout, TooNarrowForTheLastLevelTheLoopNarrowsThenTheCounter) {
    // 554 is what level 7 needs in full. The loop icon takes 34 instead of 100 and frees 66, which
    // covers widths down to 488. At 450 another 38 is lacking and comes off the counter: 80 - 38 =
    // 42.
    const struct {
        float width;
        bool icon_only;
        float counter;
    } cases[] = {{554.0f, false, 80.0f}, {553.0f, true, 80.0f}, {488.0f, true, 80.0f}, {450.0f, true, 42.0f}};
    for (const auto& c : cases) {
        const TimelineToolbarLayout layout = LayoutTimelineToolbar(FullMeasures(c.width), ToolbarLayoutMetrics{});
        SCOPED_TRACE(c.width);
        EXPECT_FALSE(layout.overflow);
        EXPECT_EQ(layout.loop_icon_only, c.icon_only);
        for (const ToolbarPlacedControl& placed : layout.placed) {
            EXPECT_LE(placed.x + placed.width, layout.more_x - 14.0f) << "control " << placed.control;
            if (placed.control == kTlLoopMode) EXPECT_EQ(placed.width, c.icon_only ? 34.0f : 100.0f);
            if (placed.control == kTlCounter) EXPECT_EQ(placed.width, c.counter);
        }
    }
}

TEST(TimelineToolbarLayout, ScalesItsMetrics) {
    ToolbarMeasures m = FullMeasures(4000.0f);
    m.scale = 2.0f;
    const TimelineToolbarLayout layout = LayoutTimelineToolbar(m, ToolbarLayoutMetrics{});
    // At scale 2 the margin of 8, the padding of 3 and the button of 34 are all doubled.
    EXPECT_EQ(layout.group_x[kTlGroupAnnotate], 16.0f);
    EXPECT_EQ(layout.placed[0].x, 16.0f + 6.0f);
    EXPECT_EQ(layout.placed[0].width, 68.0f);
    m.scale = 0.0f;  // counts as 1
    EXPECT_EQ(LayoutTimelineToolbar(m, ToolbarLayoutMetrics{}).group_x[kTlGroupAnnotate], 8.0f);
}

TEST(OneLineToolbarLayout, DecisionControlTakesThePixelAspectPlaceAndDropsAnnotateAndView) {
    ToolbarMeasures m = FullMeasures(3000.0f);
    // Both one-line controls are on. 3000 leaves room for everything, so what is absent or folded
    // at level 1 is so because of the decision control and not for want of width.
    m.paint_control = true;
    m.decision_control = true;
    const TimelineToolbarLayout layout = LayoutTimelineToolbarSkinned(m, ToolbarLayoutMetrics{});
    EXPECT_EQ(layout.fold_level, 1);
    EXPECT_TRUE(layout.one_line);
    EXPECT_FALSE(layout.two_line_counter);
    EXPECT_FALSE(layout.group_present[kTlGroupAnnotate]);
    EXPECT_FALSE(layout.group_present[kTlGroupView]);
    EXPECT_EQ(layout.folded, std::vector<int32_t>{kTlPixelAspect}) << "pixel aspect always folds";
    std::vector<int32_t> compare;
    for (const ToolbarPlacedControl& c : layout.placed) {
        if (c.group == kTlGroupCompare) compare.push_back(c.control);
        if (c.control == kTlCounter) {
            EXPECT_EQ(c.width, 80.0f) << "one-line counter";
        }
        if (c.control == kTlStatus) {
            EXPECT_EQ(c.width, 82.0f);
        }
    }
    // 24 is the paint bar, which leads the group. 25, the status box, stands right after FPS (0),
    // where pixel aspect (1) would be.
    EXPECT_EQ(compare, (std::vector<int32_t>{24, 2, 22, 0, 25, 21, 20}));
}

TEST(OneLineToolbarLayout, WithoutDecisionKeepsAnnotateAndViewAndFoldsThePaintBarAtSix) {
    ToolbarMeasures m = FullMeasures(3000.0f);
    m.paint_control = true;
    TimelineToolbarLayout layout = LayoutTimelineToolbarSkinned(m, ToolbarLayoutMetrics{});
    EXPECT_TRUE(layout.group_present[kTlGroupAnnotate]);
    EXPECT_TRUE(layout.folded.empty());
    m.width = 700.0f;
    layout = LayoutTimelineToolbarSkinned(m, ToolbarLayoutMetrics{});
    // The paint bar folds from level 6 on, so either of the last two levels will do here.
    EXPECT_GE(layout.fold_level, 6);
    EXPECT_TRUE(Contains(layout.folded, kTlPaintBar));
}

TEST(ToolbarControls, NamesGroupsAndDecisions) {
    EXPECT_EQ(ToolbarControlName(22), "A | A/B | B | Diff");
    EXPECT_EQ(ToolbarControlName(25), "Status");
    // Ids run from 0 to 25. One outside them, on either side, gives an empty name, and its group
    // is 4, one past the four real groups.
    EXPECT_EQ(ToolbarControlName(26), "");
    EXPECT_EQ(ToolbarControlName(-1), "");
    EXPECT_EQ(ToolbarGroupOf(24), 3);
    EXPECT_EQ(ToolbarGroupOf(15), 0);
    EXPECT_EQ(ToolbarGroupOf(23), 2);
    EXPECT_EQ(ToolbarGroupOf(99), 4);
    EXPECT_TRUE(ToolbarGroupIds(7).empty());
    EXPECT_STREQ(DecisionName(1), "Approved");
    EXPECT_STREQ(DecisionName(2), "Not Approved");
    EXPECT_STREQ(DecisionName(7), "Pending");
    EXPECT_EQ(DecisionColoursOf(7).fill, 379) << "an unknown decision draws with the Pending colours";
    EXPECT_EQ(DecisionColoursOf(1).outline, 382);
    EXPECT_EQ(StatusIconShape(0).name, "clock");
    EXPECT_EQ(StatusIconShape(2).name, "cross");
    EXPECT_TRUE(StatusIconShape(3).lines.empty());
}

TEST(ToolbarGeometry, BandsOfBothToolbars) {
    // 42 is the band of 40 with a hairline of 1 above and below, and 121 is its middle, 101 + 40 /
    // 2. The one-line band has 4 on each side instead: 26 + 8 = 34, with its middle at 104 + 13 =
    // 117.
    EXPECT_EQ(ToolbarBandFor(false, 100.0f, 1.0f), (ToolbarBand{101.0f, 40.0f, 42.0f, 34.0f, 121.0f}));
    EXPECT_EQ(ToolbarBandFor(true, 100.0f, 1.0f), (ToolbarBand{104.0f, 26.0f, 34.0f, 26.0f, 117.0f}));
    // At scale 1.5 the hairline rounds to 2 whole pixels while the 40 becomes 60.
    EXPECT_EQ(ToolbarBandFor(false, 0.0f, 1.5f).total_height, 2.0f + 60.0f + 2.0f);
}

TEST(ToolbarGeometry, LoopToggleDecisionButtonsAndCounter) {
    EXPECT_STREQ(LoopModeShortName(4), "Off");
    EXPECT_FALSE(LoopToggleOn(4));
    EXPECT_STREQ(LoopModeShortName(3), "Ping-Pong");
    EXPECT_TRUE(LoopToggleOn(1));
    // 82 less 4 leaves 78, shared by three buttons. The measured decision width further down, 4 +
    // 3 x 34, is built the same way.
    EXPECT_EQ(DecisionButtonWidth(82.0f, 1.0f), 26.0f);
    EXPECT_FLOAT_EQ(DecisionFillAlpha(false, true, true), 0.275f);
    EXPECT_EQ(CounterButtonHeight(true, 1.0f), 39.0f);
    EXPECT_EQ(CounterButtonHeight(false, 1.0f), 12.0f);

    ToolbarOneLineModel extras;
    extras.present = true;
    extras.decision_control_shown = true;
    extras.decision_control_enabled = true;
    extras.current_decision = 1;
    EXPECT_EQ(CurrentDecisionIndex(extras), 2) << "values 2, 0, 1: Approved is the third button";
    extras.current_decision = 5;
    EXPECT_EQ(CurrentDecisionIndex(extras), -1);
    // 0 does have a button, the second, so the -1 comes from the control being disabled.
    extras.current_decision = 0;
    extras.decision_control_enabled = false;
    EXPECT_EQ(CurrentDecisionIndex(extras), -1);
}

TEST(ToolbarGeometry, MoreMenuSeparatesGroupsAndDisablesPaintTools) {
    TimelineToolbarModel model;
    model.paint_tools_enabled = false;
    model.shortcut_texts[kTlFps] = "F";
    model.menu_labels[kTlSelect] = "Select Tool";
    model.one_line.decision_control_enabled = true;
    // VIEW's 3 is given ahead of ANNOTATE's 15 and 16, yet the entries come out by group: 15, 16,
    // then 3, then 0, 1, 22 and 25 in the order given. That makes entries[0] Brush.
    const std::vector<MoreMenuEntry> entries = MoreMenuEntries({3, 15, 16, 0, 1, 22, 25}, model);
    ASSERT_EQ(entries.size(), 7u);
    // A separator goes before the first entry of a group, except at the very top of the menu.
    EXPECT_FALSE(entries[0].separator_before);
    EXPECT_FALSE(entries[0].enabled) << "Brush while painting is disabled";
    EXPECT_EQ(entries[1].kind, MoreMenuKind::Submenu) << "the laser pointer has a submenu";
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_TRUE(entries[2].separator_before);
    EXPECT_EQ(entries[2].label, "Select Tool");
    EXPECT_TRUE(entries[3].separator_before);
    EXPECT_TRUE(entries[3].heading) << "FPS with a shortcut opens with a heading";
    EXPECT_FALSE(entries[3].checkable_inside);
    EXPECT_FALSE(entries[4].heading) << "pixel aspect has no shortcut";
    EXPECT_EQ(entries[5].kind, MoreMenuKind::AbModes);
    EXPECT_EQ(entries[6].kind, MoreMenuKind::Decisions);
    EXPECT_FALSE(entries[6].separator_before) << "the status counts as COMPARE & DISPLAY";
}

TEST(ToolbarMeasures, CounterAndFieldsAreMeasuredOnProbeTexts) {
    // Every character is 10 pixels per 10 pixels of size.
    const RulerTextMeasure measure = [](const std::string& text, float size) {
        return RulerTextSize{static_cast<float>(text.size()) * size, size};
    };
    TimelineToolbarModel model;
    model.counter_first_line = "5";
    model.counter_second_line = "1100";
    model.counter_single_line = "5 / 1100";
    model.fps_width_override = 77.0f;
    const ToolbarMeasures m = TimelineToolbarMeasuresWith(model, 900.0f, 120.0f, measure);
    // The model's lines hold 1 and 4 digits, yet 7 are measured, so a short number does not make
    // the counter narrower. The 17 of the single line is 7 digits, three characters of separator
    // and 7 digits more.
    EXPECT_EQ(m.counter_two_line_width, 7.0f * 26.0f) << "7 digits at size 26";
    EXPECT_EQ(m.counter_single_line_width, 17.0f * 12.0f);
    // An override stands in for the measured width as it is, with no padding added.
    EXPECT_EQ(m.fps_width, 77.0f);
    EXPECT_EQ(m.pixel_aspect_width, 16.0f + 8.0f * 12.0f);
    EXPECT_EQ(m.ab_segmented_width, 144.0f);
    EXPECT_EQ(m.decision_width, 4.0f + 3.0f * 34.0f);
    EXPECT_FALSE(m.paint_control);
    EXPECT_EQ(LoopModeSelectorWidthWith(1.0f, [](const std::string& t) { return 7.0f * t.size(); }),
              20.0f + 6.0f + 14.0f + 56.0f);
}

TEST(ToolbarMeasures, TransportStrip) {
    // The last field is the whole height: 0 + 0 + 40 + 2 x 1 = 42, and 12 + 2 + 40 + 2 x 1 = 56.
    EXPECT_EQ(TransportStripMetrics(false, 1.0f), (TransportStrip{0.0f, 0.0f, 40.0f, 1.0f, 42.0f}));
    EXPECT_EQ(TransportStripMetrics(true, 1.0f), (TransportStrip{12.0f, 2.0f, 40.0f, 1.0f, 56.0f}));
    // Hairlines never vanish below scale 1 and follow the scale above it.
    for (const auto& [scale, width] :
         {std::pair{0.0f, 1.0f}, {-2.0f, 1.0f}, {0.4f, 1.0f}, {1.4f, 1.0f}, {1.6f, 2.0f}, {3.0f, 3.0f}})
        EXPECT_EQ(HairlineWidth(scale), width) << scale;
}

}  // namespace

namespace {

TEST(TimelineToolbarLayout, ControlsSortByGroupThenPlaceInTheGroup) {
    // The status box and the A/B button share a place, so only a stable sort is bound to keep them
    // as given, status first; std::sort could swap them.
    std::vector<int32_t> controls{kTlFullscreen, kTlPlayPause, kTlSelect, kTlLaserPointer,
                                  kTlBrush,      kTlStatus,    kTlAbMode};
    std::stable_sort(controls.begin(), controls.end(), ToolbarOrderLess);
    EXPECT_EQ(controls, (std::vector<int32_t>{kTlBrush, kTlLaserPointer, kTlSelect, kTlPlayPause, kTlStatus, kTlAbMode,
                                              kTlFullscreen}))
        << "the status box has the compare group's first place, as the A/B button, and keeps its order beside it";
    // Equal places must answer false both ways, or the comparison would not be the strict ordering
    // that sorting requires.
    EXPECT_FALSE(ToolbarOrderLess(kTlStatus, kTlAbMode));
    EXPECT_FALSE(ToolbarOrderLess(kTlAbMode, kTlStatus));
    EXPECT_TRUE(ToolbarOrderLess(kTlFullscreen, 99)) << "a control of no group comes last";
}

}  // namespace
