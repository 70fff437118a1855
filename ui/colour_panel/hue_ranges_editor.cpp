/*
 * Draws the editor in one immediate-mode pass: the combo, the reset buttons, the value rows and
 * then the optional strips, so a later step shows what an earlier one changed in the same frame.
 * The selected item in the state decides whether Reset and the rows act on one range or on the
 * global values. Ranges and the global lightness are written straight into the caller's `ranges`.
 * The global hue and saturation go out through the result with an edited flag, and the rows and
 * strips prefer that pending value to the context's.
 */
#include "ui/colour_panel/hue_ranges_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour/grade_colour_spaces.h"
#include "colour/grade_cpu.h"
#include "colour/grade_hue_ranges.h"
#include "model/grading_params.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"

namespace {

// Given as both stage arguments when the After strip is graded, so it must stay the index of the
// stage that applies hue, saturation and the ranges.
constexpr int32_t kHueStageIndex = 6;

// Indexed by row number, the same order as the values and clamps in DrawRows. The ids begin with
// ## so ImGui prints no label of its own; DrawRow places the label itself.
struct HueRowSpec {
    const char* label;
    const char* id;
    const char* format;
    float range_low, range_high;    // a range's own value
    float global_low, global_high;  // the grade's global value
};

constexpr HueRowSpec kHueRows[3] = {
    {"Hue", "##hr_hue", "%+.1f\xC2\xB0", -180.0f, 180.0f, -180.0f, 180.0f},
    {"Saturation", "##hr_sat", "%.2f", 0.0f, 2.0f, 0.0f, 5.0f},
    {"Lightness", "##hr_light", "%+.2f", -1.0f, 1.0f, -1.0f, 1.0f},
};

// Scales a length and rounds it to whole pixels: 8 at scale 1.25 gives 10, and 10 at 1.25 gives
// 13.
float HuePx(float v, float s) { return std::round(v * s); }

// ImGui remembers just the last submitted item, so this must run right after the widget whose
// rectangle is wanted.
ScopeRect HueItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

bool RangeNeutral(const HueRange& r) { return r == HueRange{}; }

std::string ItemLabel(int32_t item) { return item < 0 ? std::string("Global") : HueRangeLabel(item); }

// Also refers to the last submitted item. Disabled items still show their tip, and the text goes
// through "%s" so that a percent sign in it is not read as a format.
void ShowTip(HueRangesEditorResult& out, const std::string& text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    SetTooltipInMainViewport("%s", text.c_str());
    out.tooltip = text;
}

uint32_t PackedHsv(float turns) {
    const GradeRgb rgb = HsvToRgb({turns, 1.0f, 1.0f});
    return PackRgbFloats(rgb[0], rgb[1], rgb[2]);
}

// The global values a reset puts back, flagged only where they differ.
void ResetGlobal(const HueRangesEditorContext& c, HueRanges& ranges, HueRangesEditorResult& out) {
    // Or-ed in, not assigned, because Reset All may already have set the flag for the ranges.
    out.ranges_changed |= ranges.lightness != 0.0f;
    ranges.lightness = 0.0f;
    // When the caller does not show the global hue and saturation, a reset leaves them alone and
    // reports nothing about them.
    if (!c.show_global_hue_saturation) return;
    if (c.global_hue != 0.0f) out.hue_edited = true, out.hue = 0.0f;
    if (c.global_saturation != 1.0f) out.saturation_edited = true, out.saturation = 1.0f;
}

void DrawCombo(HueRanges& ranges, HueRangesEditorState& state, const HueRangesEditorContext& c, float row_width,
               HueRangesEditorResult& out) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // Four paddings: a left and a right one for each of the two buttons. DrawResetButtons computes
    // the same sum, so a change of the button texts belongs in both places.
    const float buttons =
        ImGui::CalcTextSize("Reset").x + ImGui::CalcTextSize("Reset All").x + 4.0f * style.FramePadding.x;
    float width = row_width - buttons - 3.0f * HuePx(8.0f, c.scale);
    if (c.classic_theme) width -= ImGui::CalcTextSize("Range").x + style.ItemInnerSpacing.x;
    // The lower limit is applied last and wins on a narrow row. With scale 1 and 110 pixels of
    // buttons, a row of 300 leaves 166, a row of 400 is cut from 266 to 180, and a row of 200 is
    // raised from 66 to 90.
    width = std::max(std::min(width, HuePx(180.0f, c.scale)), HuePx(90.0f, c.scale));
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##hue_range", ItemLabel(state.item).c_str())) {
        for (int32_t item = -1; item < HueRanges::kRangeCount; ++item) {
            const bool changed =
                item < 0 ? ranges.lightness != 0.0f : !RangeNeutral(ranges.ranges[static_cast<size_t>(item)]);
            ImGui::PushID(item);
            if (ImGui::Selectable(ItemLabel(item).c_str(), state.item == item)) state.item = item;
            // Taken before the "changed" tag is drawn, since the tag would then be the last item
            // and its rectangle would be stored in place of the entry's.
            out.list.push_back({item, HueItemRect(), changed});
            if (changed) {
                const float tag = ImGui::CalcTextSize("changed").x;
                // Places the tag on the entry's own line, against the right edge of the list.
                ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - tag - style.ItemSpacing.x);
                ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColor(kThemeAccent, 255)), "changed");
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    out.combo = HueItemRect();
    ShowTip(out, "The range of hues the sliders below change");
    if (c.classic_theme) {
        ImGui::SameLine();
        ImGui::TextUnformatted("Range");
    }
}

void DrawResetButtons(HueRanges& ranges, const HueRangesEditorState& state, const HueRangesEditorContext& c,
                      float row_left, float row_width, HueRangesEditorResult& out) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = HuePx(8.0f, c.scale);
    const float both =
        ImGui::CalcTextSize("Reset").x + ImGui::CalcTextSize("Reset All").x + 4.0f * style.FramePadding.x + gap;
    ImGui::SameLine(0.0f, gap);
    // Pushes the pair to the right end of the row; the maximum stops it from moving back over the
    // combo when there is little room. With row_left 10, a width of 400 and 120 for both, Reset
    // starts at 290.
    if (!c.classic_theme) ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), row_left + row_width - both));
    if (ImGui::Button("Reset##hr_reset")) {
        out.reset_pressed = true;
        if (state.item < 0) {
            ResetGlobal(c, ranges, out);
        } else {
            HueRange& range = ranges.ranges[static_cast<size_t>(state.item)];
            // Tested before the range is overwritten, so resetting a neutral range does not report
            // a change.
            out.ranges_changed |= !RangeNeutral(range);
            range = HueRange{};
        }
    }
    out.reset = HueItemRect();
    ShowTip(out, state.item < 0 ? std::string("Puts the global ") +
                                      (c.show_global_hue_saturation ? "hue, saturation and lightness" : "lightness") +
                                      " back to neutral."
                                : "Puts " + ItemLabel(state.item) + " back to neutral.");
    ImGui::SameLine(0.0f, gap);
    if (ImGui::Button("Reset All##hr_reset_all")) {
        bool any = false;
        // The comma operator runs left to right: each range is compared with neutral first and
        // cleared after.
        for (HueRange& range : ranges.ranges) any |= !RangeNeutral(range), range = HueRange{};
        out.ranges_changed |= any;
        ResetGlobal(c, ranges, out);
    }
    out.reset_all = HueItemRect();
    ShowTip(out, c.show_global_hue_saturation
                     ? "Puts the six ranges and the global hue, saturation and lightness back to neutral."
                     : "Puts the six ranges and the global lightness back to neutral.");
}

// Draws one quad between each pair of neighbouring stops, so 7 stops over 120 pixels give 6 pieces
// of 20. With fewer than two stops nothing is drawn; the `i + 1 < n` form also avoids an unsigned
// wrap when the list is empty.
void DrawGradientBar(ImDrawList* list, const ImVec2& at, float width, float height,
                     const std::vector<uint32_t>& stops) {
    const size_t n = stops.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const float x0 = at.x + width * static_cast<float>(i) / static_cast<float>(n - 1);
        const float x1 = at.x + width * static_cast<float>(i + 1) / static_cast<float>(n - 1);
        list->AddRectFilledMultiColor(ImVec2(x0, at.y), ImVec2(x1, at.y + height), stops[i], stops[i + 1], stops[i + 1],
                                      stops[i]);
    }
}

// One row; the new value is written into `value` and true returned on a change.
bool DrawRow(int32_t row, float& value, float low, float high, const HueRangesEditorState& state,
             const HueRangesEditorContext& c, float row_width, HueRangesEditorResult& out) {
    const HueRowSpec& spec = kHueRows[row];
    const float s = c.scale;
    // The widget edits a copy, so a value that turns out not to be finite never reaches `value`.
    float edited = value;
    bool changed = false;
    const float step = row == 0 ? 1.0f : 0.01f;
    if (c.classic_theme) {
        ImGui::SetNextItemWidth(std::max(
            row_width - ImGui::CalcTextSize("Saturation").x - ImGui::GetStyle().ItemInnerSpacing.x, HuePx(80.0f, s)));
        // AlwaysClamp applies the limits to typed input too, not just to dragging.
        changed = ImGui::DragFloat(spec.id, &edited, step, low, high, spec.format, ImGuiSliderFlags_AlwaysClamp);
        out.rows[static_cast<size_t>(row)] = HueItemRect();
        ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::TextUnformatted(spec.label);
    } else {
        char text[32];
        // Formatted before the slider runs, so during a drag the number shows the value from
        // before this frame's edit.
        std::snprintf(text, sizeof(text), spec.format, static_cast<double>(value));
        const float left = ImGui::GetCursorPosX();
        ImGui::TextUnformatted(spec.label);
        ImGui::SameLine(left + row_width - ImGui::CalcTextSize(text).x);
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColor(c.enabled ? kThemeText : kThemeDisabledText, 255)),
                           "%s", text);
        const ImVec2 bar = ImGui::GetCursorScreenPos();
        const float bar_h = HuePx(8.0f, s);
        DrawGradientBar(ImGui::GetWindowDrawList(), bar, row_width, bar_h, HueRangeSliderGradient(row, state.item));
        ImGui::Dummy(ImVec2(row_width, bar_h));
        ImGui::SetNextItemWidth(row_width);
        // The empty format hides the slider's own number, which is already printed at the right of
        // the label line.
        changed = ImGui::SliderFloat(spec.id, &edited, low, high, "", ImGuiSliderFlags_AlwaysClamp);
        // Covers the slider alone, without the label line and the gradient bar above it. The
        // tooltip below depends on the same item.
        out.rows[static_cast<size_t>(row)] = HueItemRect();
    }
    ShowTip(out, state.item < 0 ? std::string("Global ") + spec.label
                                : ItemLabel(state.item) + ": " + spec.label +
                                      (row == 2 ? " (scaled by the pixel's saturation: grays never move)" : ""));
    if (changed && std::isfinite(edited)) value = edited;
    return changed && std::isfinite(edited);
}

void DrawRows(HueRanges& ranges, const HueRangesEditorState& state, const HueRangesEditorContext& c, float row_width,
              HueRangesEditorResult& out) {
    if (state.item >= 0) {
        HueRange& range = ranges.ranges[static_cast<size_t>(state.item)];
        // The pointers and the clamps run in parallel and in the order of kHueRows; a new row
        // needs an entry in all three.
        float* values[3] = {&range.hue, &range.saturation, &range.lightness};
        float (*const clamps[3])(float) = {ClampRangeHue, ClampRangeSaturation, ClampRangeLightness};
        for (int32_t row = 0; row < 3; ++row) {
            ImGui::PushID(row);
            if (DrawRow(row, *values[row], kHueRows[row].range_low, kHueRows[row].range_high, state, c, row_width,
                        out)) {
                *values[row] = clamps[row](*values[row]);
                out.ranges_changed = true;
            }
            ImGui::PopID();
        }
        return;
    }
    if (c.show_global_hue_saturation) {
        // Starts from a value already edited this frame. If global_hue is 30 and Reset was just
        // pressed, the slider shows 0; starting from the context would show 30 for one more frame.
        float hue = out.hue_edited ? out.hue : c.global_hue;
        if (DrawRow(0, hue, kHueRows[0].global_low, kHueRows[0].global_high, state, c, row_width, out))
            out.hue_edited = true, out.hue = hue;
        float saturation = out.saturation_edited ? out.saturation : c.global_saturation;
        if (DrawRow(1, saturation, kHueRows[1].global_low, kHueRows[1].global_high, state, c, row_width, out))
            out.saturation_edited = true, out.saturation = saturation;
    }
    // The global lightness is stored with the ranges, so unlike hue and saturation it is written
    // in place and raises ranges_changed.
    if (DrawRow(2, ranges.lightness, -1.0f, 1.0f, state, c, row_width, out)) {
        ranges.lightness = ClampRangeLightness(ranges.lightness);
        out.ranges_changed = true;
    }
}

void DrawStrip(const char* label, const std::array<uint32_t, kHueStripSamples>& colours, const char* tip,
               const HueRangesEditorContext& c, float row_width, ScopeRect& rect, HueRangesEditorResult& out) {
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColor(kThemeDimText, 255)), "%s", label);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = HuePx(10.0f, c.scale);
    ImDrawList* list = ImGui::GetWindowDrawList();
    DrawGradientBar(list, at, row_width, h, std::vector<uint32_t>(colours.begin(), colours.end()));
    if (!c.classic_theme)
        list->AddRect(at, ImVec2(at.x + row_width, at.y + h), ThemeColor(kThemeBorder, 255), HuePx(3.0f, c.scale));
    // The bar is only painted, which moves no cursor. The dummy item reserves its space and gives
    // the rectangle and tooltip below something to refer to.
    ImGui::Dummy(ImVec2(row_width, h));
    rect = HueItemRect();
    ShowTip(out, tip);
}

}  // namespace

HueRangesEditorResult DrawHueRangesEditor(HueRanges& ranges, HueRangesEditorState& state,
                                          const HueRangesEditorContext& context) {
    HueRangesEditorContext c = context;
    // The negated test also replaces a NaN scale, which would otherwise spread into every size.
    if (!(c.scale > 0.0f)) c.scale = 1.0f;
    // An item outside -1..5 falls back to Global, because the code below uses it as an index into
    // the ranges.
    if (state.item < -1 || state.item >= HueRanges::kRangeCount) state.item = -1;
    const float row_width =
        std::max(c.width > 0.0f ? c.width : ImGui::GetContentRegionAvail().x, HuePx(120.0f, c.scale));
    HueRangesEditorResult out;
    // Preset so the caller finds the current global values here even when nothing was edited.
    out.hue = c.global_hue;
    out.saturation = c.global_saturation;
    ImGui::PushID("##hue_ranges");
    ImGui::BeginDisabled(!c.enabled);
    const float row_left = ImGui::GetCursorPosX();
    DrawCombo(ranges, state, c, row_width, out);
    DrawResetButtons(ranges, state, c, row_left, row_width, out);
    DrawRows(ranges, state, c, row_width, out);
    if (c.draw_strips) {
        // Picks up edits and resets made earlier in this call, so the strips match the rows in the
        // same frame.
        const float hue = out.hue_edited ? out.hue : c.global_hue;
        const float saturation = out.saturation_edited ? out.saturation : c.global_saturation;
        out.before_colours = HueStripColours(ranges, hue, saturation, false);
        out.after_colours = HueStripColours(ranges, hue, saturation, true);
        // ImGui adds its item spacing after the dummy, so it is subtracted here: with a spacing of
        // 4, a height of 2 plus 4 makes the wanted 6.
        ImGui::Dummy(ImVec2(0.0f, HuePx(c.classic_theme ? 2.0f : 6.0f, c.scale) - ImGui::GetStyle().ItemSpacing.y));
        DrawStrip("Before", out.before_colours, "The hue circle as it comes in", c, row_width, out.before, out);
        DrawStrip("After", out.after_colours, "The same colors after the global hue and saturation and the ranges", c,
                  row_width, out.after, out);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    return out;
}

std::vector<uint32_t> HueRangeSliderGradient(int32_t row, int32_t item) {
    // Each range's own colour lies a sixth of a turn after the previous one: item 2 gives 2/6 of a
    // turn, which is green. Global, or an item out of range, gets a fixed red-orange.
    const uint32_t own = item >= 0 && item < HueRanges::kRangeCount ? PackedHsv(static_cast<float>(item) / 6.0f)
                                                                    : IM_COL32(255, 77, 46, 255);
    if (row == 0) {
        std::vector<uint32_t> stops;
        // Seven stops for six sixths: the last one is a full turn, so the bar ends on the hue it
        // began with.
        for (int k = 0; k <= 6; ++k) stops.push_back(PackedHsv(static_cast<float>(k) / 6.0f));
        return stops;
    }
    if (row == 1) return {IM_COL32(128, 128, 128, 255), own};
    return {IM_COL32(0, 0, 0, 255), own, IM_COL32(255, 255, 255, 255)};
}

std::array<uint32_t, kHueStripSamples> HueStripColours(const HueRanges& ranges, float hue, float saturation,
                                                       bool after) {
    // With nothing to apply, the After strip skips the conversions and is identical to Before,
    // free of rounding differences from the trip through linear ACEScg.
    const bool neutral = HueRangesAreNeutral(ranges) && hue == 0.0f && saturation == 1.0f;
    GradingParams grade;
    grade.hue = hue;
    grade.saturation = saturation;
    grade.ranges = ranges;
    std::array<uint32_t, kHueStripSamples> colours{};
    for (int d = 0; d < kHueStripSamples; ++d) {
        // 91 samples make 90 steps of 4 degrees, with both ends included: sample 30 is a third of
        // a turn, green.
        GradeRgb rgb = HsvToRgb({static_cast<float>(d) / 90.0f, 1.0f, 1.0f});
        if (after && !neutral) {
            // The order matters: the sRGB colour is made linear ACEScg, graded in that space, and
            // only then encoded for display.
            rgb = ToLinearAcescgCpu(rgb, kInputSrgb);
            rgb = ApplyColorGradingToPixel(rgb, grade, kHueStageIndex, kHueStageIndex);
            rgb = FromLinearAcescgCpu(rgb, kDisplaySrgb);
        }
        colours[static_cast<size_t>(d)] = PackRgbFloats(rgb[0], rgb[1], rgb[2]);
    }
    return colours;
}
