// The colour panel's pure view: header items wrap by the panel's width, the
// controls report what was pressed through the output (never the model), the
// target buttons obey track B, a folded scope block draws no box, and the
// clip figures read an em dash without results.
#include "ui/colour_panel/colour_panel_view.h"
#include "ui/colour_panel/grade_histogram.h"
#include "ui/colour_panel/colour_panel_parts.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"
#include "ui/command_table.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"

namespace {

TEST(ColourPanelHeader, ItemsWrapBelowTheTitleWhenNarrow) {
    // Wide: one line, right-aligned after the title.
    std::vector<HeaderPlace> p = WrapHeaderItems({100, 80, 70, 30}, 400, 50, 8);
    for (const HeaderPlace& place : p) EXPECT_EQ(place.line, 0);
    EXPECT_FLOAT_EQ(p[0].offset, 400 - (100 + 80 + 70 + 30 + 3 * 8));
    // Narrower than title plus the target box, wider than the box: items start on line 1.
    p = WrapHeaderItems({100, 80, 70, 30}, 140, 50, 8);
    EXPECT_EQ(p[0].line, 1);
    EXPECT_FLOAT_EQ(p[0].offset, 40);
    EXPECT_EQ(p[1].line, 2);
    // An item wider than the panel on a later line stands alone.
    p = WrapHeaderItems({300}, 140, 50, 8);
    EXPECT_EQ(p[0].line, 1);
    EXPECT_FLOAT_EQ(p[0].offset, 0);
}

TEST(ColourPanelFigures, ClipFiguresReadADashWithoutResults) {
    EXPECT_EQ(ClipFigureText(false, 12.0f), "\xE2\x80\x94");
    EXPECT_EQ(ClipFigureText(true, 0.04f), "0.0 %");
    EXPECT_EQ(ClipFigureText(true, 50.0f), "50.0 %");
}

// The panel stands right of the viewer: a note wraps at its right edge on
// screen, not at that many pixels from the panel's own left.
TEST(ColourPanelParts, AWrappedNoteEndsAtTheGivenScreenEdge) {
    testsupport::HeadlessFrames frames(ImVec2(1600.0f, 400.0f));
    const std::string note = "CDL refused: the red slope 150 is not between 0 and 100, and more words to wrap";
    ImVec2 min, max;
    const auto begin = [] {
        ImGui::SetNextWindowPos(ImVec2(1000.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        return ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    };
    for (int frame = 0; frame < 2; ++frame)
        frames.Step(
            ImVec2(-100, -100), false,
            [&] {
                colour_panel::DrawWrapped(note, ImGui::GetCursorScreenPos().x + 200.0f);
                min = ImGui::GetItemRectMin();
                max = ImGui::GetItemRectMax();
            },
            begin);
    EXPECT_LE(max.x, min.x + 200.0f + 1.0f);
    EXPECT_GT(max.y - min.y, 1.5f * ImGui::GetFontSize()) << "the note takes more than one line";
}

class ColourPanelView : public ::testing::Test {
protected:
    ColorPanelOutput Draw(const ColorPanelModel& model, ImVec2 mouse = ImVec2(-100, -100), bool down = false) {
        ColorPanelOutput out;
        frames_.Step(mouse, down, [&] { DrawColorPanel(out, model); });
        return out;
    }
    // Presses the centre of a named item: down one frame, up the next.
    ColorPanelOutput Press(const ColorPanelModel& model, const std::string& name) {
        const ColorPanelOutput first = Draw(model);
        ScopeRect r{};
        for (const auto& [item, rect] : first.rectangles)
            if (item == name) r = rect;
        EXPECT_GT(r.x1, r.x0) << name;
        const ImVec2 centre((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        Draw(model, centre, false);
        Draw(model, centre, true);
        return Draw(model, centre, false);
    }
    static bool Has(const ColorPanelOutput& out, const std::string& name) {
        for (const auto& [item, rect] : out.rectangles)
            if (item == name) return true;
        return false;
    }
    testsupport::HeadlessFrames frames_{ImVec2(360.0f, 1400.0f)};
};

TEST_F(ColourPanelView, PressesComeBackThroughTheOutput) {
    ColorPanelModel model;
    model.has_rows = true;
    model.b_has_source = true;
    model.auto_refusal = "";
    model.draw_scope = [](ImDrawList*, const ScopeRect&, int32_t) {};
    model.scope_results = true;
    EXPECT_TRUE(Press(model, "auto_levels").auto_levels);
    EXPECT_EQ(Press(model, "picker_black").picker, 0);
    EXPECT_EQ(Press(model, "target_ab").target_choice, 2);
    EXPECT_TRUE(Press(model, "before_after").toggle_before_after);
    EXPECT_EQ(Press(model, "channel_l").channel, 5);
    EXPECT_EQ(Press(model, "scope_tab_waveform").scope_index, 2);
    const ColorPanelOutput reset = Press(model, "reset_grade");
    EXPECT_TRUE(reset.reset_grade);
    EXPECT_EQ(reset.grade.exposure, 0.0f);
}

// Each control's tooltip is its default until the panel's state gives it
// its own; a hovered control shows it and the output keeps it.
TEST_F(ColourPanelView, ControlTooltipsTakeTheirOverrides) {
    ColorPanelModel model;
    struct Case {
        int32_t index;
        const char* text;
    };
    for (const Case& c : {Case{0, "Reset All Grading"}, Case{1, "Toggle Edit Target (Track A/B)"},
                          Case{7, "Channel: Luminance (Rec. 709 Luma)"}, Case{13, "Reset Levels"},
                          Case{20, "Load .cube LUT..."}, Case{21, ""}, Case{-1, ""}}) {
        EXPECT_EQ(GradeControlTooltip(model, c.index), c.text) << c.index;
    }
    const std::array<std::string, 2> own = {"Reset the shot's grade", ""};
    model.tooltip_overrides = own;
    EXPECT_EQ(GradeControlTooltip(model, 0), "Reset the shot's grade");
    EXPECT_EQ(GradeControlTooltip(model, 1), "Toggle Edit Target (Track A/B)") << "only the overridden one changes";

    model.has_rows = true;
    ScopeRect reset{};
    for (const auto& [item, rect] : Draw(model).rectangles)
        if (item == "reset_grade") reset = rect;
    const ImVec2 over((reset.x0 + reset.x1) / 2, (reset.y0 + reset.y1) / 2);
    Draw(model, over);
    EXPECT_EQ(Draw(model, over).tooltip, "Reset the shot's grade");
    ColorPanelOutput quiet;
    quiet.ShowGradeTooltip("");
    EXPECT_EQ(quiet.tooltip, "") << "an empty text shows nothing";
}

TEST_F(ColourPanelView, DisabledControlsGiveNothingAndFoldedScopesNoBox) {
    ColorPanelModel model;
    model.has_rows = true;
    model.b_has_source = false;
    model.auto_refusal = "Auto reads the scopes' histogram: no picture measured yet";
    model.picker_refusal = "Load a clip on track B first";
    EXPECT_EQ(Press(model, "target_b").target_choice, -1);
    EXPECT_FALSE(Press(model, "auto_levels").auto_levels);
    EXPECT_EQ(Press(model, "picker_white").picker, -1);
    model.scope_ui = true;
    model.scopes_folded = true;
    float start = 0.0f;
    model.scope_drag_start = &start;
    const ColorPanelOutput folded = Draw(model);
    EXPECT_FALSE(Has(folded, "scope_box"));
    EXPECT_TRUE(folded.scope_block_folded);
    EXPECT_TRUE(Press(model, "scope_fold").scope_fold_pressed);
    model.scopes_folded = false;
    model.scope_height = 150.0f;
    const ColorPanelOutput open = Draw(model);
    ASSERT_TRUE(Has(open, "scope_box"));
    EXPECT_FLOAT_EQ(open.scope_plot.y1 - open.scope_plot.y0, 150.0f);
    EXPECT_TRUE(Press(model, "scope_open_in_window").scope_window_pressed);
}

// The pixel-aspect combo: a bare wheel scrolls past it; with Ctrl held a
// notch down goes to the next entry and stops at "Custom"; with "Custom" its
// value field stands beside it.
TEST_F(ColourPanelView, PixelAspectComboStepsWithTheWheelAndStopsAtCustom) {
    ColorPanelModel model;
    model.has_rows = true;
    model.par_index = 4;
    ScopeRect combo{};
    for (const auto& [item, rect] : Draw(model).rectangles)
        if (item == "par") combo = rect;
    ASSERT_GT(combo.x1, combo.x0);
    const ImVec2 over((combo.x0 + combo.x1) / 2, (combo.y0 + combo.y1) / 2);
    frames_.Io().MouseWheel = -1.0f;
    EXPECT_EQ(Draw(model, over).par_index, -1) << "a bare wheel changes nothing";
    frames_.Io().KeyCtrl = true;
    frames_.Io().MouseWheel = -1.0f;
    EXPECT_EQ(Draw(model, over).par_index, 5);
    model.par_index = 5;
    frames_.Io().MouseWheel = -1.0f;
    const ColorPanelOutput at_custom = Draw(model, over);
    EXPECT_EQ(at_custom.par_index, -1);
    EXPECT_TRUE(Has(at_custom, "custom_par"));
    frames_.Io().MouseWheel = 1.0f;
    EXPECT_EQ(Draw(model, over).par_index, 4);
    frames_.Io().KeyCtrl = false;
}

// The tooltips are kept between frames: every change of either key map
// must show in them, and an unbound command shows its name alone.
TEST(GradeShortcutTexts, FollowEveryChangeOfTheKeyMaps) {
    constexpr int32_t kResetAll = 48;
    const Keymap primary = PrimaryKeymap(), secondary = SecondaryKeymap();
    PrimaryKeymap().erase(kResetAll);
    SecondaryKeymap().erase(kResetAll);
    EXPECT_EQ(GradeShortcutTexts()[0], CommandName(kResetAll));

    PrimaryKeymap()[kResetAll] = KeyBinding{kKeyA + 10, true};
    EXPECT_EQ(GradeShortcutTexts()[0], CommandName(kResetAll) + " [Ctrl+K]");
    PrimaryKeymap()[kResetAll] = KeyBinding{kKeyA + 9, true, true};
    EXPECT_EQ(GradeShortcutTexts()[0], CommandName(kResetAll) + " [Ctrl+Shift+J]");
    SecondaryKeymap()[kResetAll] = KeyBinding{kKeyA + 11};
    EXPECT_EQ(GradeShortcutTexts()[0], CommandName(kResetAll) + " [Ctrl+Shift+J  or  L]");

    PrimaryKeymap() = primary;
    SecondaryKeymap() = secondary;
    EXPECT_EQ(GradeShortcutTexts()[0].find("Ctrl+Shift+J"), std::string::npos) << "back to the maps before";
}

}  // namespace

// The pipeline stack: a row's eye and reset come back through the output
// (the reset at once in the working grade), a section heading asks to fold,
// and a folded section sums up its changed stages.
TEST_F(ColourPanelView, StackRowsTurnOffResetAndFold) {
    ColorPanelModel model;
    model.has_rows = true;
    model.grade.exposure = 1.2f;
    model.grade.hue = 20.0f;
    EXPECT_EQ(Press(model, "stage_exposure_eye").stage_eye, 3);
    const ColorPanelOutput hue = Press(model, "stage_hue_saturation_reset");
    EXPECT_EQ(hue.stage_reset, 6);
    EXPECT_EQ(hue.grade.hue, 0.0f);
    ASSERT_EQ(hue.edits.size(), 1u);
    EXPECT_EQ(hue.edits[0], (GradeParamEdit{kParamHue, 0.0f}));
    model.grade.curves.channels[0].points[1].y = 0.7f;
    model.draw_curves_editor = [](float) {};
    const ColorPanelOutput curves = Press(model, "stage_curves_reset");
    EXPECT_EQ(curves.stage_reset, 7);
    EXPECT_TRUE(curves.edits.empty()) << "the curves come back without a parameter edit";
    EXPECT_EQ(curves.grade.curves, GradeCurves{});
    EXPECT_EQ(Press(model, "group_tone").section_fold_toggled, 1);

    model.sections_folded = 1u << 1;
    model.grade.stages_off = kStageLevels;
    const ColorPanelOutput folded = Draw(model);
    EXPECT_EQ(folded.section_summary[1], "Exposure +1.20 EV");
    EXPECT_TRUE(folded.section_modified[1]);
    EXPECT_FALSE(Has(folded, "stage_exposure_row")) << "a folded section draws no rows";
    EXPECT_FALSE(folded.section_modified[0]);
    EXPECT_EQ(folded.section_summary[0], "\xE2\x80\x94");
}

TEST_F(ColourPanelView, AFollowerSeatOpensRowsButCannotTurnOrResetThem) {
    ColorPanelModel model;
    model.has_rows = true;
    model.seat_drives = false;
    model.grade.gamma = 1.5f;
    EXPECT_EQ(Press(model, "stage_gamma_eye").stage_eye, -1);
    EXPECT_EQ(Press(model, "stage_gamma_reset").stage_reset, -1);
    const ColorPanelOutput opened = Press(model, "stage_gamma_row");
    EXPECT_EQ(opened.stage_open_toggled, 8);
    EXPECT_TRUE(opened.stage_open[8]);
    EXPECT_TRUE(Has(Draw(model), "gamma")) << "the open row shows its slider";
    EXPECT_FALSE(Draw(model).section_modified[3]) << "no dot while the panel is disabled";
}

// In a narrow panel the Levels' input labels wrap whole above their fields
// (never "Midtones (…"), and the three fields stay on one line.
TEST(ColourPanelLevels, InputLabelsWrapWholeAboveFieldsOnOneLine) {
    testsupport::HeadlessFrames frames(ImVec2(280.0f, 1400.0f));
    ColorPanelModel model;
    model.has_rows = true;
    ColorPanelOutput out;
    for (int frame = 0; frame < 2; ++frame) {
        out = ColorPanelOutput{};
        frames.Step(ImVec2(-100, -100), false, [&] { DrawColorPanel(out, model); });
    }
    const auto rect = [&](const std::string& name) {
        for (const auto& [item, r] : out.rectangles)
            if (item == name) return r;
        ADD_FAILURE() << name << " not drawn";
        return ScopeRect{};
    };
    const ScopeRect handle = rect("handle_black"), black = rect("in_black"), gamma = rect("in_gamma"),
                    white = rect("in_white");
    const float label_height = black.y0 - (handle.y1 + 4.0f);
    EXPECT_GE(label_height, 2.0f * 0.82f * ImGui::GetFontSize() - 0.5f) << "Midtones (Gamma) takes two lines";
    EXPECT_FLOAT_EQ(gamma.y0, black.y0);
    EXPECT_FLOAT_EQ(white.y0, black.y0);
}

TEST_F(ColourPanelView, CurvesRowWithoutAnEditorStaysShut) {
    ColorPanelModel model;
    model.has_rows = true;
    EXPECT_EQ(Press(model, "stage_curves_row").stage_open_toggled, -1);
    EXPECT_EQ(Press(model, "stage_curves_eye").stage_eye, -1);
}

// A spike of pure black must not flatten the rest; with only the end bins
// filled, the scale comes from all of them. Bar heights in a 100-high box.
TEST_F(ColourPanelView, HistogramInnerBinsSetTheScaleUnlessTheyAreEmpty) {
    struct Case {
        std::vector<uint32_t> bins;
        std::vector<float> heights;  // of the bars drawn, left to right
    };
    for (const Case& c : {Case{{9000, 10, 40, 20, 7000}, {100, 25, 100, 50, 100}}, Case{{300, 0, 0, 0, 500}, {60, 100}},
                          Case{{3, 8}, {37.5f, 100}}, Case{{}, {}}}) {
        std::vector<float> heights;
        frames_.Step(ImVec2(-100, -100), false, [&] {
            ImDrawList* list = ImGui::GetForegroundDrawList();
            const int first = list->VtxBuffer.Size;
            DrawGradeHistogram(list, ScopeRect{0, 0, 50, 100}, c.bins, 0xffffffffu, 0.0f);
            for (int v = first; v + 3 < list->VtxBuffer.Size; v += 4)
                heights.push_back(100.0f - list->VtxBuffer[v].pos.y);
        });
        ASSERT_EQ(heights.size(), c.heights.size()) << c.bins.size() << " bins";
        for (size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.heights[i], 0.01f) << "bar " << i;
    }
}
