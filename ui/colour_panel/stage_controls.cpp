/*
 * Draws the controls of one pipeline stage at a given left edge and width. DrawStageControls packs
 * that position, the scale and the enabled state into a Place, then picks the row helpers for the
 * stage number. The helpers show the working grade in the output and change its parameters through
 * GradeEditTarget, which is given both the grade and the edit list, so a row drawn later in the
 * same frame sees a new value. Requests that are not grade parameters, such as an armed picker,
 * auto levels or loading a LUT, leave as separate output fields. Rows are laid out with absolute
 * screen positions, so helpers set the cursor before an item and the order of calls is the order
 * on screen.
 */
#include "ui/colour_panel/stage_controls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "colour/builtin_colour_spaces.h"
#include "colour/grade_colour_spaces.h"
#include "model/grade_param_table.h"
#include "ui/colour_panel/colour_panel_parts.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/inspector_row_pieces.h"

using namespace colour_panel;

namespace {

// Numbers handed to GradeControlTooltip to choose a help text. They are a separate numbering from
// the kParam ids that Spec and SetParam take, so the two must not be swapped.
constexpr int32_t kHintGain = 10, kHintBrightness = 11, kHintContrast = 12, kHintLevels = 13, kHintHue = 14;
constexpr int32_t kHintSaturation = 15, kHintInputSpace = 16, kHintDisplaySpace = 17, kHintLut = 19;
constexpr int32_t kHintLoadLut = 20, kHintExposure = 8, kHintGamma = 9;

// Where a stage's rows go: left edge and width in screen pixels, the size scale, and whether grade
// controls accept input. It is built once per DrawStageControls call and passed down unchanged.
struct Place {
    float x, width;
    Sizes z;
    bool enabled;
};

// Both conditions must hold before grade parameters can be edited. The LUT and CDL controls in
// DisplayAndLut do not consult this and stay usable without it.
bool Enabled(const ColorPanelModel& m) { return m.has_rows && m.seat_drives; }

// The id is used directly as the table index with no range check, so callers must pass a valid
// parameter id and the table must stay in id order.
const GradeParamSpec& Spec(int32_t id) { return GradeParamTable()[static_cast<size_t>(id)]; }

// Shared by the label and the control widths, so that controls in successive rows start at the
// same x.
float LabelColumn(const Place& p) { return p.z.Px(116); }

// Draws the label straight into the draw list, so it creates no ImGui item. A channel_slot of 0 or
// more adds a thin bar in that theme colour, indents the text past it and tints the text to match;
// -1 gives a plain secondary-colour label.
void RowLabel(const char* label, const Place& p, int channel_slot) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    float text_x = p.x;
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (channel_slot >= 0) {
        list->AddRectFilled(ImVec2(p.x, at.y + p.z.Px(3)), ImVec2(p.x + p.z.Px(3), at.y + h - p.z.Px(3)),
                            Slot(channel_slot), 1.5f * p.z.s);
        text_x += p.z.Px(9);
    }
    // Centres the text in the frame height and rounds to a whole pixel: with y 100, a frame of 20
    // and a font of 13, the text starts at 103.5, rounded to 104.
    const float t = ImGui::GetFontSize();
    list->AddText(ImVec2(text_x, std::round(at.y + (h - t) / 2)),
                  Slot(channel_slot >= 0 ? channel_slot : kThemeSecondaryText), label);
    // Only y came from the cursor, so the label lands at p.x wherever the cursor stood. The
    // caller's next item now begins at the label column on the same line.
    ImGui::SetCursorScreenPos(ImVec2(p.x + LabelColumn(p), at.y));
}

// A labelled slider with the reset button after it.
void SliderRow(ColorPanelOutput& out, const ColorPanelModel& m, int32_t id, const Place& p, const std::string& hint,
               int channel_slot = -1) {
    const GradeParamSpec& spec = Spec(id);
    // The drag and the reset button use the same "##v" and "##reset" names in every row; the
    // parameter id on the stack keeps them apart.
    ImGui::PushID(id);
    RowLabel(spec.label, p, channel_slot);
    // What remains after the label, the square reset button and the gap. At scale 1 with width 300
    // and a frame height of 20 that is 300 - 116 - 20 - 6 = 158. The minimum of 48 keeps the
    // slider usable in a narrow panel, where the row may then run past its width.
    const float slider = std::max(p.width - LabelColumn(p) - ImGui::GetFrameHeight() - p.z.Px(6), p.z.Px(48));
    ImGui::BeginDisabled(!p.enabled);
    ParamDrag(out, id, slider, "##v");
    ImGui::EndDisabled();
    Hint(out, hint.empty() ? std::string(spec.label) : hint);
    ImGui::SameLine(0.0f, p.z.Px(6));
    if (ResetButton("##reset", ImGui::GetFrameHeight(), p.enabled, p.z))
        GradeEditTarget{out.grade, out.edits}.SetParam(id, DefaultGradeParamValue(id));
    Keep(out, (std::string("reset_") + spec.key).c_str(), LastItem());
    if (p.enabled) Hint(out, std::string("Reset ") + spec.label);
    ImGui::PopID();
    (void)m;
}

// A drop-down for a parameter whose value is an index into names, stored as a float in the grade.
void SpaceCombo(ColorPanelOutput& out, int32_t id, const std::vector<std::string>& names, const Place& p,
                const std::string& hint) {
    const GradeParamSpec& spec = Spec(id);
    ImGui::PushID(id);
    RowLabel(spec.label, p, -1);
    ImGui::SetNextItemWidth(std::max(p.width - LabelColumn(p), p.z.Px(60)));
    // Read before the list is drawn, so the selected mark and the wheel step below both start from
    // the value the row had at the beginning.
    const int32_t current = static_cast<int32_t>(out.grade.ValueAt(id));
    ImGui::BeginDisabled(!p.enabled);
    if (ImGui::BeginCombo("##v", SpaceNameAt(names, current).c_str())) {
        // Stops at whichever ends first, the parameter's maximum or the name list. An empty list
        // gives -1, so the loop does not run and no name is indexed.
        const int32_t last = std::min(static_cast<int32_t>(spec.max), static_cast<int32_t>(names.size()) - 1);
        // Picking the entry that is already current sets nothing, so it records no edit.
        for (int32_t i = 0; i <= last; ++i)
            if (ImGui::Selectable(names[static_cast<size_t>(i)].c_str(), i == current) && i != current)
                GradeEditTarget{out.grade, out.edits}.SetParam(id, static_cast<float>(i));
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    Keep(out, spec.key, LastItem());
    if (p.enabled && WheelSetsHoveredItem()) {
        // Wheel up moves towards the start of the list: from entry 3, a wheel of 1 gives 2 and a
        // wheel of -1 gives 4.
        const float wheel = ImGui::GetIO().MouseWheel;
        if (wheel != 0.0f)
            GradeEditTarget{out.grade, out.edits}.SetParam(id,
                                                           static_cast<float>(current - static_cast<int32_t>(wheel)));
    }
    Hint(out, hint);
    ImGui::PopID();
}

// Used in place of SpaceCombo when an OCIO config is loaded. The choice is not a grade parameter:
// it goes out as an index into m.ocio_spaces, and the preview keeps showing the model's space
// until the model itself changes.
void OcioInputRow(ColorPanelOutput& out, const ColorPanelModel& m, const Place& p) {
    RowLabel("Input Color Space", p, -1);
    ImGui::SetNextItemWidth(std::max(p.width - LabelColumn(p), p.z.Px(60)));
    ImGui::BeginDisabled(!p.enabled);
    const char* preview = m.ocio_input_space.empty() ? "(none)" : m.ocio_input_space.c_str();
    if (ImGui::BeginCombo("##v", preview)) {
        for (size_t i = 0; i < m.ocio_spaces.size(); ++i) {
            // The index on the ID stack keeps entries distinct even if two names are equal.
            ImGui::PushID(static_cast<int>(i));
            // The current space is known by name, not by index, so the comparison is between
            // strings.
            const bool current = m.ocio_spaces[i] == m.ocio_input_space;
            if (ImGui::Selectable(m.ocio_spaces[i].c_str(), current) && !current)
                out.ocio_input_choice = static_cast<int32_t>(i);
            // Runs inside the open list, so entries are recorded only in frames where the list is
            // showing.
            Keep(out, ("input_space_item:" + m.ocio_spaces[i]).c_str(), LastItem());
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    Keep(out, "input_space", LastItem());
    Hint(out, "The color spaces of the OCIO config in use");
    if (!m.ocio_input_note.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
        DrawWrapped(m.ocio_input_note, p.x + p.width);
    }
}

// The label above a stacked field, wrapped at the field's width so that the
// whole of it stays readable in a narrow panel.
float StackedLabelHeight(const char* label, float width) {
    // The same 0.82 factor as in StackedField. If one changes without the other, the measured
    // height no longer fits the text that is drawn.
    const float size = ImGui::GetFontSize() * 0.82f;
    return ImGui::GetFont()->CalcTextSizeA(size, 1e9f, width, label).y;
}

// One levels field with its label above it. label_h comes from the caller and is the height of the
// tallest label in the row, so a short label leaves blank space and the drags still line up. The
// group makes label and drag count as one item, whose rectangle LevelsBand reads for its lower
// edge.
void StackedField(ColorPanelOutput& out, const ColorPanelModel& m, int32_t id, float width, float label_h,
                  const Place& p) {
    const GradeParamSpec& spec = Spec(id);
    ImGui::BeginGroup();
    const float size = ImGui::GetFontSize() * 0.82f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, at, Slot(kThemeSecondaryText), spec.label, nullptr,
                                        width);
    // The three fields stand on one line below the tallest label.
    ImGui::Dummy(ImVec2(width, label_h));
    ImGui::PushID(id);
    ImGui::BeginDisabled(!p.enabled);
    ParamDrag(out, id, width, "##v");
    ImGui::EndDisabled();
    Hint(out, std::string(spec.label) + "\n" + GradeControlTooltip(m, kHintLevels));
    ImGui::PopID();
    ImGui::EndGroup();
}

// The black, grey and white handles under the histogram box.
void LevelHandles(ColorPanelOutput& out, float x0, float width, float top, const Place& p) {
    const float band = p.z.Px(12);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddLine(ImVec2(x0, top + band / 2), ImVec2(x0 + width, top + band / 2), Slot(kThemeBorder), 2.0f * p.z.s);
    // The three arrays and the index k share one order: 0 black, 1 grey, 2 white. The branches
    // below depend on it.
    static constexpr int32_t kIds[3] = {kParamInBlack, kParamInGamma, kParamInWhite};
    static constexpr const char* kButtons[3] = {"##handle_black", "##handle_grey", "##handle_white"};
    static constexpr const char* kNames[3] = {"handle_black", "handle_grey", "handle_white"};
    for (int k = 0; k < 3; ++k) {
        const GradingParams& g = out.grade;
        // Limits the exponent for drawing only; the stored gamma is left as it is.
        const float g_exp = std::clamp(g.in_gamma, 0.1f, 10.0f);
        // The grey handle stands at the input that gamma maps to one half. With black 0.2, white
        // 0.8 and gamma 2 it is 0.2 + 0.25 * 0.6 = 0.35; gamma 1 puts it midway at 0.5.
        const float pos = k == 0   ? g.in_black
                          : k == 2 ? g.in_white
                                   : g.in_black + std::pow(0.5f, g_exp) * (g.in_white - g.in_black);
        // A level outside 0 to 1 parks its handle at the end of the track instead of leaving the
        // box.
        const float cx = std::round(std::clamp(pos, 0.0f, 1.0f) * width + x0);
        const float half = band / 2;
        // The hit area is 2 scaled pixels larger than the triangle on each side, to make it easier
        // to grab.
        ImGui::SetCursorScreenPos(ImVec2(cx - half - p.z.Px(2), top - p.z.Px(2)));
        ImGui::BeginDisabled(!p.enabled);
        ImGui::InvisibleButton(kButtons[k], ImVec2(band + p.z.Px(4), band + p.z.Px(4)));
        ImGui::EndDisabled();
        Keep(out, kNames[k], LastItem());
        const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();
        list->AddTriangleFilled(ImVec2(cx, top), ImVec2(cx - half, top + band), ImVec2(cx + half, top + band),
                                GreyLevelColor(0.5f * static_cast<float>(k)));
        list->AddTriangle(ImVec2(cx, top), ImVec2(cx - half, top + band), ImVec2(cx + half, top + band),
                          Slot(hot ? kThemeAccent : kThemeBorder), 1.0f);
        if (hot) Hint(out, std::string(Spec(kIds[k]).label) + ": drag");
        // A press without horizontal movement changes nothing, so merely clicking a handle does
        // not shift the level to the exact pointer position.
        if (!ImGui::IsItemActive() || ImGui::GetIO().MouseDelta.x == 0.0f) continue;
        // Uses the pointer's absolute position on the track, not the distance moved, so the handle
        // follows the pointer. The minimum width avoids a division by zero.
        const float t = std::clamp((ImGui::GetIO().MousePos.x - x0) / std::max(width, 1.0f), 0.0f, 1.0f);
        GradeEditTarget target{out.grade, out.edits};
        // Black stays at least 0.001 below white, and the white branch mirrors this: with white at
        // 0.8, dragging black to 0.9 stores 0.799.
        if (k == 0) target.SetParam(kParamInBlack, std::min(out.grade.in_white - 0.001f, t));
        else if (k == 2)
            target.SetParam(kParamInWhite, std::max(out.grade.in_black + 0.001f, t));
        else if (out.grade.in_white - out.grade.in_black > 0.0001f) {
            // The pointer's place between black and white. Keeping it off 0 and 1 avoids an
            // infinite logarithm and a gamma of exactly zero.
            const float u =
                std::clamp((t - out.grade.in_black) / (out.grade.in_white - out.grade.in_black), 0.001f, 0.999f);
            // The inverse of the position formula above: u = 0.25 gives log(0.25) / log(0.5) = 2,
            // the gamma that draws the handle at that same quarter.
            target.SetParam(kParamInGamma, std::log(u) / std::log(0.5f));
        }
    }
}

// Lays the pickers out from the left, wrapping where needed, with Auto against the right edge. A
// click sends the picker's index whether or not it is already armed; the armed look comes from the
// model.
void PickerButtons(ColorPanelOutput& out, const ColorPanelModel& m, float x0, float x1, float top, const Place& p) {
    static constexpr const char* kLabels[3] = {"Black picker", "Gray picker", "White picker"};
    static constexpr const char* kNames[3] = {"picker_black", "picker_grey", "picker_white"};
    static constexpr const char* kHelp[3] = {"Click a pixel: its luminance becomes Input Black",
                                             "Click a pixel: the RGB Multiplier makes it neutral gray",
                                             "Click a pixel: its luminance becomes Input White"};
    const float gap = p.z.Px(6), h = p.z.Px(28);
    // A refusal text from the model both disables the pickers and replaces their help, so the user
    // can read why they are off.
    const bool enabled = p.enabled && m.picker_refusal.empty();
    float x = x0, y = top;
    for (int32_t i = 0; i < 3; ++i) {
        const float w = LabelWidth(kLabels[i]) + p.z.Px(20);
        // A narrow panel puts the next picker on a line of its own.
        if (x > x0 && x + w > x1) {
            x = x0;
            y += h + gap;
        }
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        ImGui::PushID(i);
        const bool armed = m.picker == i;
        if (FlatButton("##picker", kLabels[i], ImVec2(w, h), armed, enabled, Slot(kThemeAccent, 0.14f),
                       Slot(kThemeText), p.z.Px(6)))
            out.picker = i;
        // Takes the rectangle of the last item, so it must follow the button directly before
        // anything else is drawn as an item.
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                            Slot(armed ? kThemeAccent : kThemeBorder), p.z.Px(6));
        ImGui::PopID();
        Keep(out, kNames[i], LastItem());
        Hint(out, !m.picker_refusal.empty() ? m.picker_refusal
                                            : std::string(kHelp[i]) + (armed ? "\nClick again to put it away" : ""));
        x += w + gap;
    }
    const float auto_w = LabelWidth("Auto") + p.z.Px(20);
    // Auto shares the last picker line if it fits, else it drops one line. With x at 260, a width
    // of 48 and x1 at 300 it would end at 308, so it moves down by h + gap.
    const float auto_y = x + auto_w <= x1 ? y : y + h + gap;
    ImGui::SetCursorScreenPos(ImVec2(x1 - auto_w, auto_y));
    if (FlatButton("##levels_auto", "Auto", ImVec2(auto_w, h), false, p.enabled && m.auto_refusal.empty(), 0,
                   Slot(kThemeText), p.z.Px(6)))
        out.auto_levels = true;
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), Slot(kThemeBorder),
                                        p.z.Px(6));
    Keep(out, "auto_levels", LastItem());
    Hint(out, m.auto_refusal.empty() ? "Auto: set the levels from the picture's histogram" : m.auto_refusal);
    // Auto was placed by hand at the right, so the cursor is put back at the left edge below the
    // lowest button line.
    ImGui::SetCursorScreenPos(ImVec2(x0, auto_y + h));
}

// Stacks the histogram box, the handles, the three input fields, the output row and the pickers.
// Each part's top is computed from the one above, so a change of height has to be carried into
// these sums.
void LevelsBand(ColorPanelOutput& out, const ColorPanelModel& m, const Place& p) {
    const float gap = p.z.Px(6), x0 = p.x, x1 = p.x + p.width;
    const float top = ImGui::GetCursorScreenPos().y;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ScopeRect box{x0, top, x1, top + p.z.Px(64)};
    ImGui::Dummy(ImVec2(p.width, box.y1 - box.y0));
    list->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), Slot(kThemeDeepestBackground), p.z.Px(6));
    list->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), Slot(kThemeBorder), p.z.Px(6));
    Keep(out, "levels_histogram", box);
    // The histogram drawing is an optional callback. The clip rectangle keeps what it draws inside
    // the box, and push and pop must stay paired.
    if (m.draw_levels_histogram) {
        list->PushClipRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), true);
        m.draw_levels_histogram(list, box);
        list->PopClipRect();
    }
    const float handles_top = box.y1 + gap;
    LevelHandles(out, x0, p.width, handles_top, p);
    const float fields_top = handles_top + p.z.Px(12) + gap;
    // Three equal columns with two gaps, rounded down to stay within the width: 300 wide with a
    // gap of 6 gives (300 - 12) / 3 = 96.
    const float field_w = std::floor((p.width - 2 * gap) / 3);
    float tallest = fields_top;
    static constexpr int32_t kInputs[3] = {kParamInBlack, kParamInGamma, kParamInWhite};
    float label_h = 0.0f;
    // Measures the labels before any field is drawn, because the first field already needs the
    // tallest height.
    for (const int32_t id : kInputs) label_h = std::max(label_h, StackedLabelHeight(Spec(id).label, field_w));
    for (int k = 0; k < 3; ++k) {
        ImGui::SetCursorScreenPos(ImVec2(x0 + static_cast<float>(k) * (field_w + gap), fields_top));
        StackedField(out, m, kInputs[k], field_w, label_h, p);
        tallest = std::max(tallest, ImGui::GetItemRectMax().y);
    }
    // The output row: its two fields and the grey ramp between them.
    const float row_top = tallest + gap + p.z.Px(2);
    const float h = ImGui::GetFrameHeight();
    list->AddText(ImVec2(x0, std::round(row_top + (h - ImGui::GetFontSize()) / 2)), Slot(kThemeSecondaryText),
                  "Output");
    // Output Black follows the word "Output" and Output White ends at the right edge; the ramp
    // takes what is left between them.
    const float first_x = x0 + LabelWidth("Output") + gap, field = p.z.Px(64);
    for (const auto& [id, at] : {std::pair{kParamOutBlack, first_x}, std::pair{kParamOutWhite, x1 - field}}) {
        ImGui::SetCursorScreenPos(ImVec2(at, row_top));
        ImGui::PushID(id);
        ImGui::BeginDisabled(!p.enabled);
        ParamDrag(out, id, field, "##v");
        ImGui::EndDisabled();
        Hint(out, std::string(Spec(id).label) + "\n" + GradeControlTooltip(m, kHintLevels));
        ImGui::PopID();
    }
    const float ramp_a = first_x + field + gap, ramp_b = x1 - field - gap;
    // In a narrow panel the two fields can meet or overlap, and then the ramp is left out.
    if (ramp_b - ramp_a > 0.0f) {
        const float cy = row_top + h / 2, half = p.z.Px(4);
        // The corner colours run from top left clockwise, so black, white, white, black gives a
        // horizontal ramp.
        list->AddRectFilledMultiColor(ImVec2(ramp_a, cy - half), ImVec2(ramp_b, cy + half),
                                      GreyLevelColor(out.grade.out_black), GreyLevelColor(out.grade.out_white),
                                      GreyLevelColor(out.grade.out_white), GreyLevelColor(out.grade.out_black));
    }
    PickerButtons(out, m, x0, x1, row_top + h + gap, p);
}

void Swatch(ColorPanelOutput& out, const ColorPanelModel& m, const Place& p) {
    RowLabel("RGB Multiplier", p, -1);
    // ColorEdit3 edits this copy, so that changes reach the grade through SetParam and are
    // recorded as edits.
    float rgb[3] = {out.grade.rgb[0], out.grade.rgb[1], out.grade.rgb[2]};
    ImGui::BeginDisabled(!p.enabled);
    if (ImGui::ColorEdit3("##rgb_multiplier", rgb,
                          ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_HDR | ImGuiColorEditFlags_Float |
                              ImGuiColorEditFlags_NoLabel)) {
        GradeEditTarget target{out.grade, out.edits};
        // Relies on the red, green and blue gain ids being consecutive. HDR editing allows values
        // above 1, so they are limited to 0 to 10 here.
        for (int c = 0; c < 3; ++c) target.SetParam(kParamGainR + c, std::clamp(rgb[c], 0.0f, 10.0f));
    }
    ImGui::EndDisabled();
    Keep(out, "rgb_multiplier", LastItem());
    Hint(out, "RGB Multiplier\n" + GradeControlTooltip(m, kHintGain));
}

// The display space row follows p.enabled, while the LUT and CDL controls below do not. Those
// controls leave the model untouched and only put requests into the output.
void DisplayAndLut(ColorPanelOutput& out, const ColorPanelModel& m, const Place& p) {
    SpaceCombo(out, kParamDisplaySpace, DisplaySpaceNames(), p, GradeControlTooltip(m, kHintDisplaySpace));
    ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
    bool lut = m.lut_on;
    // Written only on a click, as 1 or 0; the local copy exists because Checkbox needs something
    // to change.
    if (ImGui::Checkbox("Enable 3D LUT", &lut)) out.lut_on = lut ? 1 : 0;
    Keep(out, "lut_on", LastItem());
    Hint(out, GradeControlTooltip(m, kHintLut));
    if (!m.lut_name.empty()) {
        ImGui::SameLine(0.0f, p.z.Px(10));
        ImGui::PushStyleColor(ImGuiCol_Text, Slot(kThemeSecondaryText));
        ImGui::TextUnformatted(m.lut_name.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
    if (FlatButton("##load_lut", "Load .cube LUT...", ImVec2(p.width, p.z.Px(30)), false, true, 0, Slot(kThemeText),
                   p.z.Px(6)))
        out.load_lut = true;
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), Slot(kThemeBorder),
                                        p.z.Px(6));
    Keep(out, "load_lut", LastItem());
    Hint(out, GradeControlTooltip(m, kHintLoadLut));
    if (!m.colour_status.empty()) {
        DrawWrapped(m.colour_status, p.x + p.width);
        Keep(out, "colour_status", LastItem());
    }
    // An empty note hides the whole CDL part, including the checkbox, even if the shot has a CDL.
    if (m.cdl_note.empty()) return;
    ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
    if (m.shot_cdl_present) {
        bool on = m.shot_cdl_on;
        // Sends a request to toggle, not the new state; the changed local value is dropped and the
        // next frame reads the model again.
        if (ImGui::Checkbox("Apply CDL##cdl_on", &on)) out.toggle_shot_cdl = true;
        Keep(out, "cdl_on", LastItem());
        Hint(out, "The shot's ASC CDL, after the grade and before the display");
    }
    DrawWrapped(m.cdl_note, p.x + p.width);
    Keep(out, "cdl_note", LastItem());
}

void HueStage(ColorPanelOutput& out, const ColorPanelModel& m, const Place& p) {
    SliderRow(out, m, kParamHue, p, GradeControlTooltip(m, kHintHue));
    SliderRow(out, m, kParamSaturation, p, GradeControlTooltip(m, kHintSaturation));
    ImGui::SetCursorScreenPos(ImVec2(p.x, ImGui::GetCursorScreenPos().y));
    // A supplied editor takes the rest of the stage. Without one, a permanently disabled "Global"
    // drop-down stands in its place.
    if (m.draw_hue_ranges_editor) {
        m.draw_hue_ranges_editor(p.width);
        return;
    }
    RowLabel("Range", p, -1);
    ImGui::SetNextItemWidth(std::max(p.width - LabelColumn(p), p.z.Px(60)));
    ImGui::BeginDisabled();
    if (ImGui::BeginCombo("##hue_range", "Global")) ImGui::EndCombo();
    ImGui::EndDisabled();
}

}  // namespace

uint32_t GreyLevelColor(float v) {
    // The finite test comes first because clamp would pass NaN through to the rounding. Infinity
    // becomes black too, not white. A value of 0.5 gives 127.5, rounded to 128.
    const float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    const uint32_t level = static_cast<uint32_t>(std::lround(c * 255.0f));
    return IM_COL32(level, level, level, 255);
}

void DrawStageControls(ColorPanelOutput& out, const ColorPanelModel& m, int32_t stage, float x, float width) {
    // A scale of zero or less falls back to 1, so sizes never collapse to nothing or turn
    // negative.
    const Place p{x, width, Sizes{m.ui_scale > 0.0f ? m.ui_scale : 1.0f}, Enabled(m)};
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    // Wraps the stage in one group, so after EndGroup the caller can treat all its rows as a
    // single item. An unknown stage number leaves the group empty.
    ImGui::BeginGroup();
    // Returns x to the stage's left edge and keeps y, for use between rows.
    const auto line = [&] { ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y)); };
    switch (stage) {
        case 0:
            // A loaded OCIO config brings its own list of spaces; otherwise the built-in list
            // drives the kParamInputSpace parameter.
            if (m.ocio_loaded) OcioInputRow(out, m, p);
            else
                SpaceCombo(out, kParamInputSpace, BuiltinInputSpaceNames(), p, GradeControlTooltip(m, kHintInputSpace));
            break;
        case 1:
            SliderRow(out, m, kParamWbTemp, p, "WB Temp: cool (-1) to warm (+1)");
            line();
            SliderRow(out, m, kParamWbTint, p, "WB Tint: magenta (-1) to green (+1)");
            static constexpr const char* kLift[3] = {"Offset (Lift), red", "Offset (Lift), green",
                                                     "Offset (Lift), blue"};
            static constexpr int kChannels[3] = {kThemeRed, kThemeGreen, kThemeAccent};
            // The offset ids must be consecutive in red, green, blue order, matching the hint and
            // colour arrays; stage 2 expects the same of the gain ids.
            for (int c = 0; c < 3; ++c) {
                line();
                SliderRow(out, m, kParamOffsetR + c, p, kLift[c], kChannels[c]);
            }
            break;
        case 2: {
            static constexpr int kChannelSlots[3] = {kThemeRed, kThemeGreen, kThemeAccent};
            for (int c = 0; c < 3; ++c) {
                line();
                SliderRow(out, m, kParamGainR + c, p, GradeControlTooltip(m, kHintGain), kChannelSlots[c]);
            }
            line();
            Swatch(out, m, p);
            break;
        }
        case 3: SliderRow(out, m, kParamExposure, p, GradeControlTooltip(m, kHintExposure)); break;
        case 4: LevelsBand(out, m, p); break;
        case 5:
            SliderRow(out, m, kParamBrightness, p, GradeControlTooltip(m, kHintBrightness));
            line();
            SliderRow(out, m, kParamContrast, p, GradeControlTooltip(m, kHintContrast));
            break;
        case 6: HueStage(out, m, p); break;
        case 7:
            // The curves editor is an optional callback; without it this stage shows no controls.
            if (m.draw_curves_editor) m.draw_curves_editor(width);
            break;
        case 8: SliderRow(out, m, kParamGamma, p, GradeControlTooltip(m, kHintGamma)); break;
        case 9: DisplayAndLut(out, m, p); break;
        default: break;
    }
    ImGui::EndGroup();
}
