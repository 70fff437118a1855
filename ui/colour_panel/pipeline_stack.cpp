/*
 * Draws the grade's stages as rows, top to bottom: a fixed box with input and output, one foldable
 * group per pipeline section, and a footer. A Stack carries the output, the model and the layout
 * through the helpers, and each part leaves the cursor where the next begins. Eye clicks, folds
 * and the clipping checkbox are only reported in the output, while a reset changes the grade held
 * there. Whether a stage is open is kept in ImGui's storage, but whether a section is folded comes
 * from the model on each call.
 */
#include "ui/colour_panel/pipeline_stack.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "colour/builtin_colour_spaces.h"
#include "colour/grade_stage_texts.h"
#include "model/grade_param_table.h"
#include "ui/colour_panel/colour_panel_parts.h"
#include "ui/colour_panel/stage_controls.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/inspector_row_pieces.h"

using namespace colour_panel;

namespace {

constexpr const char* kOrderHint = "Applied in this order: input, balance, tone, color, curves, gamma, output";
// Stands for "no summary". The row code also compares a summary with it to choose the text colour.
constexpr const char* kDash = "\xE2\x80\x94";
// The stage rows open before the user first opens or closes one: Exposure and Levels.
constexpr uint32_t kStagesOpenAtFirst = 24;
constexpr int32_t kHintLevelsReset = 13, kHintClipping = 18;

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through intact whatever the
// locale.
std::string Capitals(const char* text) {
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// A set bit means off: stages_off 20 is 4 + 16, so stages 2 and 4 are off and the others on.
bool StageOn(const GradingParams& g, int32_t stage) { return (g.stages_off & (1 << stage)) == 0; }

// Holds references to the caller's output and model, so it must not outlive the DrawPipelineStack
// call that builds it.
struct Stack {
    ColorPanelOutput& out;
    const ColorPanelModel& m;
    float left, width;
    Sizes z;
    ImFont* small;
    bool Enabled() const { return m.has_rows && m.seat_drives; }
};

void SmallText(const Stack& s, ImVec2 at, uint32_t colour, const std::string& text, float factor) {
    ImGui::GetWindowDrawList()->AddText(s.small, ImGui::GetFontSize() * factor,
                                        ImVec2(std::round(at.x), std::round(at.y)), colour, text.c_str());
}

// Must use the same font and factor as SmallText, or right-aligned text would miss its edge. The
// huge width means no limit.
float SmallWidth(const Stack& s, const std::string& text, float factor) {
    return s.small->CalcTextSizeA(ImGui::GetFontSize() * factor, 1e9f, 0.0f, text.c_str()).x;
}

// Points down for open and right for closed. With size 8 the down form spans 4 to each side and 2
// above and below the centre.
void Triangle(ImDrawList* list, ImVec2 centre, float size, bool down, uint32_t colour) {
    const float h = size / 2;
    if (down)
        list->AddTriangleFilled(ImVec2(centre.x - h, centre.y - h / 2), ImVec2(centre.x + h, centre.y - h / 2),
                                ImVec2(centre.x, centre.y + h / 2), colour);
    else
        list->AddTriangleFilled(ImVec2(centre.x - h / 2, centre.y - h), ImVec2(centre.x + h / 2, centre.y),
                                ImVec2(centre.x - h / 2, centre.y + h), colour);
}

void DrawEye(ImDrawList* list, const ScopeRect& r, bool on, bool enabled, bool hovered, float s) {
    const ImVec2 c((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    const uint32_t colour = on && enabled ? Slot(hovered ? kThemeText : kThemeSecondaryText) : Slot(kThemeDisabledText);
    const float w = 8.0f * s, h = 4.5f * s;
    list->PathClear();
    list->PathLineTo(ImVec2(c.x - w, c.y));
    // A quadratic curve rises only halfway to its control point, so the point sits at twice the
    // height for the lid to peak at `h`.
    list->PathBezierQuadraticCurveTo(ImVec2(c.x, c.y - 2 * h), ImVec2(c.x + w, c.y));
    list->PathBezierQuadraticCurveTo(ImVec2(c.x, c.y + 2 * h), ImVec2(c.x - w, c.y));
    list->PathStroke(colour, ImDrawFlags_Closed, 1.5f * s);
    list->AddCircleFilled(c, 2.2f * s, colour);
    if (!on || !enabled)
        list->AddLine(ImVec2(c.x - w, c.y + w * 0.8f), ImVec2(c.x + w, c.y - w * 0.8f), colour, 1.5f * s);
}

// Builds the name under which a part's rectangle is kept, such as "stage_", the row's key and
// "_eye".
void KeepStage(Stack& s, int32_t stage, const char* part, const ScopeRect& r) {
    Keep(s.out, (std::string("stage_") + StageRowTable()[static_cast<size_t>(stage)].key + "_" + part).c_str(), r);
}

std::string StageSummaryText(const Stack& s, int32_t stage) {
    if (!s.m.has_rows) return kDash;
    // A loaded OCIO setup replaces the built-in text of the input stage, unless its summary is
    // empty.
    if (stage == 0 && s.m.ocio_loaded && !s.m.ocio_input_summary.empty()) return s.m.ocio_input_summary;
    return StageCompactText(s.out.grade, stage, BuiltinInputSpaceNames(), DisplaySpaceNames(), s.m.lut_name,
                            s.m.lut_on);
}

// One stage's row, and its controls below it while open.
void StageRowAndControls(Stack& s, int32_t stage, const char* label) {
    const StageRow& row = StageRowTable()[static_cast<size_t>(stage)];
    const Sizes& z = s.z;
    // The rows share ids such as "##eye" and "##reset"; the row's key keeps them apart.
    ImGui::PushID(row.key);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID open_id = ImGui::GetID("##open");
    // The default is the stage's bit in the mask: 24 is 8 + 16, so stages 3 and 4 start open. It
    // applies until a value has been stored for this id.
    bool open = storage->GetBool(open_id, (kStagesOpenAtFirst & (1u << stage)) != 0);
    const bool no_editor = stage == 7 && !s.m.draw_curves_editor;
    // Closes the row for this frame without touching the stored state, so an open Curves row is
    // open again once an editor is available.
    if (no_editor) open = false;
    const float top = ImGui::GetCursorScreenPos().y, h = z.Px(28), right = s.left + s.width;
    const bool enabled = s.Enabled() && !no_editor;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 row_a(s.left, top), row_b(right, top + h);
    KeepStage(s, stage, "row", {row_a.x, row_a.y, row_b.x, row_b.y});

    // The eye.
    const float eye = z.Px(24);
    ImGui::SetCursorScreenPos(ImVec2(s.left + z.Px(8), std::round(top + (h - eye) / 2)));
    ImGui::BeginDisabled(!enabled);
    if (ImGui::InvisibleButton("##eye", ImVec2(eye, eye)) && enabled) s.out.stage_eye = stage;
    ImGui::EndDisabled();
    // Read before the next widget is submitted. The hover test and the hint below also refer to
    // the eye as the last item.
    const ScopeRect eye_rect = LastItem();
    KeepStage(s, stage, "eye", eye_rect);
    const bool on = StageOn(s.out.grade, stage);
    DrawEye(list, eye_rect, on, enabled, ImGui::IsItemHovered(), z.s);
    if (enabled)
        Hint(s.out, on ? std::string("Turn ") + row.label + " off (its values are kept)"
                       : std::string("Turn ") + row.label + " back on");

    // The chevron and the reset, from the right.
    const float chevron_x = right - z.Px(8) - z.Px(14);
    // Laid out from the right edge inwards: at scale 1 with the edge at 400, the chevron starts at
    // 378 and the reset button at 350.
    const float reset = z.Px(22), reset_x = chevron_x - z.Px(6) - reset;
    ImGui::SetCursorScreenPos(ImVec2(reset_x, std::round(top + (h - reset) / 2)));
    const bool reset_pressed = ResetButton("##reset", reset, enabled, z);
    KeepStage(s, stage, "reset", LastItem());
    if (enabled) {
        const std::string levels = GradeControlTooltip(s.m, kHintLevelsReset);
        Hint(s.out, stage == 4 ? (levels.empty() ? "Reset Levels" : levels) : std::string(row.reset_label));
    }
    ImGui::SetCursorScreenPos(ImVec2(chevron_x, top));
    bool toggled = ImGui::InvisibleButton("##chevron", ImVec2(z.Px(14), h));
    Triangle(list, ImVec2(chevron_x + z.Px(7), top + h / 2), z.Px(8), open, Slot(kThemeSecondaryText));

    // The head: the label, the badge and the summary.
    ImGui::SetCursorScreenPos(ImVec2(s.left + z.Px(36), top));
    // The head covers the space from the eye to the reset button, and a click on it counts like
    // one on the chevron. The minimum of 1 is needed because ImGui does not accept a button of
    // zero width.
    toggled |= ImGui::InvisibleButton("##head", ImVec2(std::max(reset_x - s.left - z.Px(36), 1.0f), h));
    const bool head_hovered = ImGui::IsItemHovered();
    if (no_editor) {
        toggled = false;
        if (head_hovered) s.out.ShowGradeTooltip("Curves: no editor here");
    }
    if (head_hovered && !open) list->AddRectFilled(row_a, row_b, Slot(kThemeHoveredBackground), z.Px(8));
    const float font = ImGui::GetFontSize();
    const float label_x = s.left + z.Px(42), text_y = std::round(top + (h - font) / 2);
    list->AddText(ImVec2(label_x, text_y), Slot(no_editor ? kThemeSecondaryText : kThemeText), label);
    float after = label_x + ImGui::CalcTextSize(label).x;
    if (row.new_badge) {
        const float bf = font * 0.72f;
        const float bw = ImGui::GetFont()->CalcTextSizeA(bf, 1e9f, 0.0f, "new").x + z.Px(8);
        const ImVec2 a(after + z.Px(8), std::round(top + (h - bf) / 2) - z.Px(1));
        list->AddRectFilled(a, ImVec2(a.x + bw, a.y + bf + z.Px(2)), Slot(kThemeAccent, 0.25f), z.Px(4));
        list->AddText(ImGui::GetFont(), bf, ImVec2(a.x + z.Px(4), a.y + z.Px(1)), Slot(kThemeAccent), "new");
        after = a.x + bw;
    }
    const std::string summary = StageSummaryText(s, stage);
    // Gray when the stage is off, cannot be edited, or is neutral with nothing to say. A neutral
    // stage that does have a summary keeps the accent colour.
    const bool quiet = !on || no_editor || (StageIsNeutral(s.out.grade, stage) && summary == kDash);
    const float sf = font * 0.82f;
    // The room between the label or badge and the reset button, less a gap of 8 on each side: from
    // 120 to 350 leaves 214 at scale 1. A longer summary is shortened, and negative room counts as
    // none.
    const std::string cut = TextCutToWidth(s.small, sf, summary, std::max(reset_x - z.Px(8) - after - z.Px(8), 0.0f));
    const float sw = s.small->CalcTextSizeA(sf, 1e9f, 0.0f, cut.c_str()).x;
    list->AddText(s.small, sf, ImVec2(std::round(reset_x - z.Px(8) - sw), std::round(top + (h - sf) / 2)),
                  Slot(quiet ? kThemeDisabledText : kThemeAccent), cut.c_str());

    // Applied after the head is drawn but before the controls, so open controls already show the
    // reset values while the summary follows on the next frame.
    if (reset_pressed) ResetStageInOutput(s.out, stage);
    if (toggled) {
        // Flipped before the controls are drawn, so a click opens or closes them in the same
        // frame.
        open = !open;
        storage->SetBool(open_id, open);
        s.out.stage_open_toggled = stage;
    }
    s.out.stage_open[static_cast<size_t>(stage)] = open;
    float bottom = row_b.y;
    if (open) {
        ImGui::SetCursorScreenPos(ImVec2(label_x, row_b.y + z.Px(4)));
        // The 54 taken from the width is the label's inset of 42 plus a right margin of 12.
        DrawStageControls(s.out, s.m, stage, label_x, std::max(s.width - z.Px(54), z.Px(120)));
        // Reads the last item that DrawStageControls submitted, so that item has to reach the
        // bottom of the controls or the frame and the next row would sit too high.
        bottom = ImGui::GetItemRectMax().y + z.Px(14);
        list->AddRect(row_a, ImVec2(right, bottom), Slot(kThemeBorder), z.Px(8));
    }
    ImGui::PopID();
    ImGui::SetCursorScreenPos(ImVec2(s.left, bottom + z.Px(2)));
}

void FirstSection(Stack& s) {
    const Sizes& z = s.z;
    const float top = ImGui::GetCursorScreenPos().y, title_h = z.Px(22);
    SmallText(s, ImVec2(s.left + z.Px(10), top + (title_h - ImGui::GetFontSize() * 0.78f) / 2),
              Slot(kThemeSecondaryText), Capitals("Color pipeline"), 0.78f);
    // The title is painted text, not an item, so hovering is tested against its rectangle.
    if (ImGui::IsMouseHoveringRect(ImVec2(s.left, top), ImVec2(s.left + s.width, top + title_h)))
        s.out.ShowGradeTooltip(kOrderHint);
    ImGui::SetCursorScreenPos(ImVec2(s.left, top + title_h));
    StageRowAndControls(s, 0, "Input");
    StageRowAndControls(s, 9, "Output");
    // The frame can only be drawn after both rows, since its height depends on which of them are
    // open.
    const float bottom = ImGui::GetCursorScreenPos().y + z.Px(4);
    ImGui::GetWindowDrawList()->AddRect(ImVec2(s.left, top), ImVec2(s.left + s.width, bottom), Slot(kThemeBorder),
                                        z.Px(10));
    Keep(s.out, "pipeline", {s.left, top, s.left + s.width, bottom});
    ImGui::SetCursorScreenPos(ImVec2(s.left, bottom + z.Px(4)));
}

void Section(Stack& s, const PipelineSection& section) {
    const Sizes& z = s.z;
    const size_t k = static_cast<size_t>(section.index);
    const bool folded = (s.m.sections_folded & (1u << section.index)) != 0;
    bool modified = false;
    if (s.m.has_rows)
        for (const int32_t stage : section.stages) modified |= !StageIsNeutral(s.out.grade, stage);
    const std::string summary = s.m.has_rows ? SectionSummary(section, s.out.grade) : kDash;
    s.out.section_summary[k] = summary;
    // The reported flag also requires Enabled(); the accent colour and the dot below follow
    // `modified` alone.
    s.out.section_modified[k] = modified && s.Enabled();
    const float top = ImGui::GetCursorScreenPos().y, h = z.Px(24), right = s.left + s.width;
    ImGui::PushID(section.key);
    // Only reports the click. The fold drawn here is the model's, so it changes once the caller
    // updates the model.
    if (ImGui::InvisibleButton("##group", ImVec2(s.width, h))) s.out.section_fold_toggled = section.index;
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
        list->AddRectFilled(ImVec2(s.left, top), ImVec2(right, top + h), Slot(kThemeHoveredBackground), z.Px(6));
        s.out.ShowGradeTooltip(kOrderHint);
    }
    Keep(s.out, (std::string("group_") + section.key).c_str(), LastItem());
    ImGui::PopID();
    Triangle(list, ImVec2(s.left + z.Px(14), top + h / 2), z.Px(8), !folded, Slot(kThemeSecondaryText));
    const std::string label = Capitals(section.label);
    const float lf = ImGui::GetFontSize() * 0.78f, label_x = s.left + z.Px(26);
    SmallText(s, ImVec2(label_x, top + (h - lf) / 2), Slot(kThemeSecondaryText), label, 0.78f);
    const float label_end = label_x + SmallWidth(s, label, 0.78f);
    if (folded) {
        // A modified section gives up 13 more for its dot, which is centred 7 left of the text
        // with a radius of 3. With the edge at 400 and the label ending at 100, the summary gets
        // 400 - 10 - 112 - 13 = 265.
        const float room = right - z.Px(10) - (label_end + z.Px(12)) - (modified ? z.Px(13) : 0.0f);
        const std::string cut = TextCutToWidth(s.small, lf, summary, std::max(room, 0.0f));
        const float sw = SmallWidth(s, cut, 0.78f);
        const float sx = right - z.Px(10) - sw;
        SmallText(s, ImVec2(sx, top + (h - lf) / 2), Slot(modified ? kThemeAccent : kThemeDisabledText), cut, 0.78f);
        if (modified) list->AddCircleFilled(ImVec2(sx - z.Px(7), top + h / 2), 3.0f * z.s, Slot(kThemeAccent));
    } else if (label_end + z.Px(12) < right - z.Px(10)) {
        list->AddLine(ImVec2(label_end + z.Px(12), top + h / 2), ImVec2(right - z.Px(10), top + h / 2),
                      Slot(kThemeBorder));
    }
    ImGui::SetCursorScreenPos(ImVec2(s.left, top + h));
    // The stages of a folded section are not visited, so their entries in stage_open keep what the
    // output held on entry.
    if (folded) return;
    for (const int32_t stage : section.stages)
        StageRowAndControls(s, stage, StageRowTable()[static_cast<size_t>(stage)].label);
}

void Footer(Stack& s) {
    const Sizes& z = s.z;
    const float top = ImGui::GetCursorScreenPos().y + z.Px(4);
    Rule(s.left, s.left + s.width, top);
    ImGui::SetCursorScreenPos(ImVec2(s.left, top + z.Px(10)));
    bool clipping = s.m.highlight_clipping;
    // Written only on a click, as 1 or 0; otherwise the field keeps its earlier value. The
    // checkbox works on a local copy because the model is const.
    if (ImGui::Checkbox("Highlight Clipping", &clipping)) s.out.highlight_clipping = clipping ? 1 : 0;
    Keep(s.out, "highlight_clipping", LastItem());
    const std::string hint = GradeControlTooltip(s.m, kHintClipping);
    Hint(s.out, hint.empty() ? "Toggle Highlight Clipping" : hint);
    const ScopeRect box = LastItem();
    const std::string note = s.m.row_name.empty() ? "The shot's grade, saved in the playlist"
                                                  : s.m.row_name + " \xC2\xB7 saved in the playlist";
    const float nf = ImGui::GetFontSize() * 0.85f;
    // The note is right-aligned in what the checkbox leaves free and is shortened when that is too
    // little.
    const std::string cut =
        TextCutToWidth(ImGui::GetFont(), nf, note, std::max(s.left + s.width - box.x1 - z.Px(12), 0.0f));
    const float nw = ImGui::GetFont()->CalcTextSizeA(nf, 1e9f, 0.0f, cut.c_str()).x;
    ImGui::GetWindowDrawList()->AddText(
        ImGui::GetFont(), nf, ImVec2(std::round(s.left + s.width - nw), std::round((box.y0 + box.y1 - nf) / 2)),
        Slot(kThemeSecondaryText), cut.c_str());
    // Must remain the last rectangle kept here: DrawPipelineStack reads the end of the list to
    // place the cursor below the footer.
    Keep(s.out, "footer", {s.left, top, s.left + s.width, box.y1});
}

}  // namespace

// Puts one stage of the output's grade back to neutral and records an edit for each parameter that
// really changes. An index out of range does nothing and leaves stage_reset alone.
void ResetStageInOutput(ColorPanelOutput& out, int32_t stage) {
    if (stage < 0 || stage >= kGradeStageCount) return;
    const GradingParams neutral;
    for (const int32_t id : ParamsOfStage(stage)) {
        // The neutral value passes through the clamp too, so what is compared and stored obeys the
        // parameter's limits.
        const float value = ClampGradeParam(id, neutral.ValueAt(id));
        const float now = out.grade.ValueAt(id);
        if (now == value) continue;  // a NaN differs and is replaced
        out.grade.SetValueAt(id, value);
        out.edits.push_back({id, value});
    }
    // Curves and hue ranges are replaced whole and add no entry to `edits`; stage_reset is what
    // tells the caller about them.
    if (stage == 7) out.grade.curves = GradeCurves{};
    if (stage == 6) out.grade.ranges = HueRanges{};
    // Set even when the stage was already neutral and no edit was recorded.
    out.stage_reset = stage;
}

void DrawPipelineStack(ColorPanelOutput& out, const ColorPanelModel& model, float left, float width) {
    Stack s{out,
            model,
            left,
            width,
            Sizes{model.ui_scale > 0.0f ? model.ui_scale : 1.0f},
            model.small_font != nullptr ? model.small_font : ImGui::GetFont()};
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::PushID("##color_stack");
    FirstSection(s);
    for (const PipelineSection& section : PipelineSections())
        if (section.index >= 0) Section(s, section);
    ImGui::PopID();
    Keep(out, "stack", {left, top, left + width, ImGui::GetCursorScreenPos().y});
    Footer(s);
    ImGui::SetCursorScreenPos(ImVec2(left, out.rectangles.back().second.y1 + s.z.Px(6)));
    // Moving the cursor alone does not reserve space; this last item makes the window's content
    // reach down to here.
    ImGui::Dummy(ImVec2(width, 1.0f));
}
