/*
 * Turns a grade into the short texts of a pipeline view: fixed tables name the stages and group
 * them into sections, and each stage's values become one compact line. SectionSummary walks a
 * section's stages, drops those StageIsNeutral accepts and joins what StageCompactText gives for
 * the rest. Stage numbers 0 to 9 tie it all together, serving as row index, switch case and bit
 * position in stages_off. The tables are built on first use and then shared by reference.
 */
#include "colour/grade_stage_texts.h"

#include <cstdio>

#include "colour/grade_colour_spaces.h"
#include "colour/grade_curve_edits.h"
#include "colour/grade_hue_ranges.h"
#include "model/grade_param_table.h"
#include "settings/color_panel_groups.h"

namespace {

constexpr const char* kDot = " \xC2\xB7 ";
constexpr const char* kArrow = " \xE2\x86\x92 ";
constexpr const char* kDash = "\xE2\x80\x94";

bool Same(float a, float b) { return a == b; }  // a NaN is never the same

std::string Signed(float v) { return FormatNumber("%+.2f", v); }
std::string Plain(float v) { return FormatNumber("%.2f", v); }

std::string WhiteBalanceText(const GradingParams& g) {
    std::vector<std::string> parts;
    // One value off zero shows the pair: a temperature of 0.2 with no tint reads "T +0.20  Ti
    // +0.00". The offset below does the same with its three numbers.
    if (g.white_balance_temp != 0.0f || g.white_balance_tint != 0.0f)
        parts.push_back("T " + Signed(g.white_balance_temp) + "  Ti " + Signed(g.white_balance_tint));
    if (g.offset[0] != 0.0f || g.offset[1] != 0.0f || g.offset[2] != 0.0f)
        parts.push_back("Lift " + Signed(g.offset[0]) + " " + Signed(g.offset[1]) + " " + Signed(g.offset[2]));
    return JoinTexts(parts, kDot);
}

std::string LevelsText(const GradingParams& g) {
    std::string text = JoinTexts({Plain(g.in_black), Plain(g.in_gamma), Plain(g.in_white)}, kDot);
    // The output range is added only when it is not 0 to 1, so an edit of the input levels alone
    // stays at three numbers: black, gamma, white.
    if (g.out_black != 0.0f || g.out_white != 1.0f) text += kArrow + Plain(g.out_black) + kDot + Plain(g.out_white);
    return text;
}

std::string HueText(const GradingParams& g) {
    std::vector<std::string> parts;
    if (g.hue != 0.0f) parts.push_back("Hue " + FormatNumber("%+.0f", g.hue));
    if (g.saturation != 1.0f) parts.push_back("Sat " + Plain(g.saturation));
    if (std::string ranges = HueRangesSummary(g.ranges); !ranges.empty()) parts.push_back(std::move(ranges));
    return JoinTexts(parts, kDot);
}

std::string CurvesText(const GradingParams& g) {
    // In the order of the channels array, whose first curve is the master.
    static constexpr const char* kNames[4] = {"RGB", "R", "G", "B"};
    std::vector<std::string> parts;
    for (int i = 0; i < GradeCurves::kCurveCount; ++i)
        if (!IsDefaultCurve(g.curves.channels[static_cast<size_t>(i)])) parts.emplace_back(kNames[i]);
    // The dash keeps the text from being empty if the stage counts as changed while each single
    // curve passes IsDefaultCurve.
    return parts.empty() ? kDash : JoinTexts(parts, kDot);
}

}  // namespace

// A row's position has to equal its stage number, because SectionSummary indexes the table by
// stage.
const std::array<StageRow, kGradeStageCount>& StageRowTable() {
    static const std::array<StageRow, kGradeStageCount> kRows = {{
        {0, "input_space", "Input Space", false, "Reset Input Space (sRGB)"},
        {1, "white_balance", "White Balance & Offset", false, "Reset White Balance & Offset"},
        {2, "rgb_gain", "RGB Multiplier", false, "Reset RGB Multiplier"},
        {3, "exposure", "Exposure", false, "Reset Exposure"},
        {4, "levels", "Levels", false, "Reset Levels"},
        {5, "brightness_contrast", "Brightness & Contrast", false, "Reset Brightness & Contrast"},
        {6, "hue_saturation", "Hue & Saturation", false, "Reset Hue & Saturation"},
        {7, "curves", "Curves", true, "Reset Curves"},
        {8, "gamma", "Gamma", false, "Reset Gamma"},
        {9, "display_lut", "Display & LUT", false, "Reset Display Space (sRGB)"},
    }};
    return kRows;
}

const std::vector<PipelineSection>& PipelineSections() {
    static const std::vector<PipelineSection> kSections = [] {
        // The foldable sections' keys and labels are the ones the settings file stores.
        static const std::vector<int32_t> kStages[4] = {{1, 2}, {3, 4, 5}, {6}, {7, 8}};
        std::vector<PipelineSection> sections{{-1, "", "Color pipeline", {0, 9}}};
        for (const ColorPanelGroup& group : ColorPanelGroups())
            sections.push_back({group.id, group.key, group.label, kStages[group.id]});
        return sections;
    }();
    return kSections;
}

std::vector<int32_t> ParamsOfStage(int32_t stage) {
    std::vector<int32_t> ids;
    for (const GradeParamSpec& spec : GradeParamTable())
        if (spec.stage == stage) ids.push_back(spec.id);
    return ids;
}

// Exact comparison with the defaults, without a tolerance: a value that is off by less than the
// two printed decimals still makes the stage count as changed. Curves and hue ranges are tested
// first, apart from the numbered parameters. A stage without parameters in the table is neutral.
bool StageIsNeutral(const GradingParams& grade, int32_t stage) {
    if (stage == 7 && !(grade.curves == GradeCurves{})) return false;
    if (stage == 6 && !HueRangesAreNeutral(grade.ranges)) return false;
    // A NaN never equals its default, so a stage holding one is shown and not hidden.
    for (const int32_t id : ParamsOfStage(stage))
        if (!Same(grade.ValueAt(id), DefaultGradeParamValue(id))) return false;
    return true;
}

std::string StageCompactText(const GradingParams& g, int32_t stage, const std::vector<std::string>& input_names,
                             const std::vector<std::string>& display_names, const std::string& lut_name, bool lut_on) {
    // Stages 0 and 9 are answered before the neutral test, so they have a text even at their
    // defaults; the other stages give an empty string there.
    if (stage == 0) return SpaceNameAt(input_names, g.input_space) + kArrow + "ACEScg";
    if (stage == 9) {
        // Without a LUT name `lut_on` has no effect; with one, a LUT that is switched off keeps
        // its name and gains " (off)".
        const std::string lut = lut_name.empty() ? std::string("none (load...)") : lut_name + (lut_on ? "" : " (off)");
        return SpaceNameAt(display_names, g.display_space) + kDot + "LUT: " + lut;
    }
    if (stage < 0 || stage > 9 || StageIsNeutral(g, stage)) return {};
    switch (stage) {
        case 1: return WhiteBalanceText(g);
        case 2: return JoinTexts({Plain(g.rgb[0]), Plain(g.rgb[1]), Plain(g.rgb[2])}, kDot);
        case 3: return Signed(g.exposure) + " EV";
        case 4: return LevelsText(g);
        case 5: {
            std::vector<std::string> parts;
            if (g.brightness != 0.0f) parts.push_back("Br " + Signed(g.brightness));
            if (g.contrast != 1.0f) parts.push_back("Ct " + Plain(g.contrast));
            return JoinTexts(parts, kDot);
        }
        case 6: return HueText(g);
        case 7: return CurvesText(g);
        // Only stage 8 gets here, as 0, 9 and numbers out of range have already returned.
        default: return Plain(g.gamma);
    }
}

std::string SectionSummary(const PipelineSection& section, const GradingParams& grade) {
    static const std::vector<std::string> kNoNames;
    std::vector<std::string> parts;
    for (const int32_t stage : section.stages) {
        // A neutral stage is left out even when it is switched off, so " (off)" appears only
        // beside changed values.
        if (StageIsNeutral(grade, stage)) continue;
        std::string part = std::string(StageRowTable()[static_cast<size_t>(stage)].label) + " " +
                           StageCompactText(grade, stage, kNoNames, kNoNames, {}, false);
        // Stage 3 is bit 8: with stages_off at 8, an exposure changed to 0.5 reads "Exposure +0.50
        // EV (off)".
        if ((grade.stages_off & (1 << stage)) != 0) part += " (off)";
        parts.push_back(std::move(part));
    }
    return parts.empty() ? kDash : JoinTexts(parts, kDot);
}

std::string JoinTexts(const std::vector<std::string>& texts, const std::string& separator) {
    std::string joined;
    // The separator goes in front of each text but the first, so one text comes back as it is and
    // an empty list gives an empty string.
    for (size_t i = 0; i < texts.size(); ++i) joined += (i > 0 ? separator : "") + texts[i];
    return joined;
}

// `format` must hold exactly one floating-point conversion, since the value is passed as a double.
std::string FormatNumber(const char* format, float value) {
    // Enough for two decimals of the largest float: 39 digits, a sign, the point, two decimals and
    // the terminator make 44. Anything longer would be cut by snprintf, not written past the end.
    char text[48];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}
