/*
 * Draws an editor for four grade curves and writes the user's edits straight into the caller's
 * GradeCurves. Each frame runs the tabs, the delete keys, the plot and the number fields in that
 * order; the mouse is handled before the curves are painted, so plot edits show at once and typed
 * ones in the next frame. CurvesEditorState carries the tab, the point indices and the hover flag
 * between frames, while CurvesEditorResult starts fresh and collects change flags and item
 * rectangles. Point indices belong to the active tab's curve, so switching tabs, removing a point
 * or resetting drops them.
 */
#include "ui/colour_panel/curves_editor.h"
#include "ui/colour_panel/grade_histogram.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "colour/grade_curve_edits.h"
#include "colour/grade_curve_lut.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"

namespace {

constexpr const char* kCurveTabLabels[4] = {"RGB", "R", "G", "B"};
// Wording for the reset tooltip, where the first curve reads "master" instead of the tab's "RGB".
constexpr const char* kCurveTabNames[4] = {"master", "R", "G", "B"};
constexpr int kCurveBlueSlot = 361;  // the scopes' blue trace
constexpr int kHistogramAlpha = 46;
constexpr int kOtherCurveAlpha = 90;

// Scales a length and rounds it to whole pixels: 5 at scale 1.25 gives 6. Small scales can round
// to 0, so line widths and the dash length are held at 1 or more by their callers.
float CurvePx(float v, float s) { return std::round(v * s); }

// Reads ImGui's last item, so it must be called right after the widget, before another one is
// submitted.
ScopeRect CurveItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

// Counts a disabled item as hovered, and an active one even when a drag has carried the mouse off
// it.
bool CurveItemInUse() { return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) || ImGui::IsItemActive(); }

// Maps curve units to pixels with y turned over, since screen y grows downwards: in a plot from y0
// = 100 to y1 = 300, y = 0.25 lands at 250.
ImVec2 ToScreen(const ScopeRect& plot, float x, float y) {
    return ImVec2(plot.x0 + x * plot.Width(), plot.y1 - y * plot.Height());
}

void DrawTabs(CurvesEditorState& state, const CurvesEditorContext& c, CurvesEditorResult& out) {
    const float s = c.scale;
    for (int32_t i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine(0.0f, CurvePx(2.0f, s));
        bool clicked = false;
        if (c.classic_theme) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(CurveChannelColour(i, 255, false)));
            clicked = ImGui::RadioButton(kCurveTabLabels[i], state.tab == i);
            ImGui::PopStyleColor();
        } else {
            clicked = CurveChannelTab(i, state.tab == i, i == 0 ? 36.0f : 24.0f, 24.0f, s);
        }
        out.tabs[static_cast<size_t>(i)] = CurveItemRect();
        out.hovered |= CurveItemInUse();
        // The selected and dragged indices mean nothing in another channel's curve, so they go
        // with the old tab. Clicking the tab already shown keeps the selection.
        if (clicked && state.tab != i) {
            state.tab = i;
            state.selected = state.dragged = -1;
        }
    }
}

void DrawHistogram(ImDrawList* list, const ScopeRect& plot, const std::vector<uint32_t>& bins, float s) {
    if (bins.size() < 2) return;
    DrawGradeHistogram(list, plot, bins, ThemeColor(kThemeSecondaryText, kHistogramAlpha), CurvePx(10.0f, s));
}

void DrawGridAndDiagonal(ImDrawList* list, const ScopeRect& plot, float s) {
    const uint32_t grid = ThemeColor(kThemeSeparator, 255);
    for (int i = 1; i <= 3; ++i) {
        // Rounding down and adding a half centres the one-pixel line on a pixel, which keeps it
        // sharp: 60.25 becomes 60.5.
        const float x = std::floor(plot.x0 + plot.Width() * static_cast<float>(i) / 4.0f) + 0.5f;
        const float y = std::floor(plot.y0 + plot.Height() * static_cast<float>(i) / 4.0f) + 0.5f;
        list->AddLine(ImVec2(x, plot.y0), ImVec2(x, plot.y1), grid);
        list->AddLine(ImVec2(plot.x0, y), ImVec2(plot.x1, y), grid);
    }
    // The minimum of 1 also keeps the loop below advancing; a dash rounded to 0 would never reach
    // the end.
    const float dash = std::max(CurvePx(4.0f, s), 1.0f);
    const float length = std::hypot(plot.Width(), plot.Height());
    const uint32_t diagonal = ThemeColor(kThemeDimText, 255);
    // Steps in pixels along the diagonal, then divides by its length to get curve units. With
    // length 100 and dash 4 the dashes cover 0 to 4, 8 to 12 and so on; the min cuts the last one
    // at the corner.
    for (float t = 0.0f; t < length; t += 2.0f * dash) {
        const float a = t / length, b = std::min(t + dash, length) / length;
        list->AddLine(ToScreen(plot, a, a), ToScreen(plot, b, b), diagonal);
    }
}

void DrawCurvesAndPoints(ImDrawList* list, const GradeCurves& curves, const CurvesEditorState& state,
                         const ScopeRect& plot, float s, CurvesEditorResult& out) {
    // The other channels go down first, thin and translucent, so the active curve stays on top.
    // Curves still at their default are left out.
    for (int32_t i = 0; i < 4; ++i) {
        const GradeCurve& other = curves.channels[static_cast<size_t>(i)];
        if (i != state.tab && !IsDefaultCurve(other))
            DrawCurvePolyline(list, other, plot, CurveChannelColour(i, kOtherCurveAlpha, false),
                              std::max(CurvePx(1.0f, s), 1.0f));
    }
    const GradeCurve& active = curves.channels[static_cast<size_t>(state.tab)];
    DrawCurvePolyline(list, active, plot, CurveChannelColour(state.tab, 255, false), std::max(CurvePx(2.0f, s), 1.0f));
    const float radius = CurvePx(5.0f, s);
    const uint32_t highlight = CurveChannelColour(0, 255, true);
    for (int32_t i = 0; i < active.count; ++i) {
        const CurvePoint& p = active.points[static_cast<size_t>(i)];
        const ImVec2 at = ToScreen(plot, p.x, p.y);
        list->AddCircleFilled(at, radius, i == state.selected ? highlight : ThemeColor(kThemeFieldBackground, 255));
        list->AddCircle(at, radius, highlight, 0, std::max(CurvePx(1.5f, s), 1.0f));
        // Pushed in point order, so entry i is the box of point i on the active curve.
        out.points.push_back({at.x - radius, at.y - radius, at.x + radius, at.y + radius});
    }
}

// Clicks, drags and right clicks on the plot; the plot's button is the last item.
void HandlePlotMouse(GradeCurve& curve, CurvesEditorState& state, const CurvesEditorContext& c, const ScopeRect& plot,
                     CurvesEditorResult& out) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The button is larger than the plot by its padding, and a drag may leave it altogether, so x
    // and y can fall outside 0..1.
    const float x = (mouse.x - plot.x0) / plot.Width();
    const float y = 1.0f - (mouse.y - plot.y0) / plot.Height();
    const float hit = CurvePx(8.0f, c.scale);
    // The reach is fixed in pixels and converted for each axis: 8 pixels in a 200 by 100 plot are
    // 0.04 across and 0.08 up, so it covers the same distance on screen both ways.
    const float rx = hit / plot.Width(), ry = hit / plot.Height();
    const bool hovered = ImGui::IsItemHovered();
    if (c.enabled && hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // A press near a point grabs it; elsewhere it tries to add one, which the same press can
        // go on dragging. If none was added, the negative index clears the selection. Grabbing
        // alone is not reported as a change by this block.
        const int near = FindCurvePointNear(curve, x, y, rx, ry);
        const int added = near >= 0 ? -1 : AddCurvePointAt(curve, x, y);
        state.selected = state.dragged = near >= 0 ? near : added;
        out.changed |= added >= 0;
    }
    // Needs no hover, so a drag continues outside the plot. It also runs in the frame of the press
    // itself.
    if (state.dragged >= 0 && c.enabled && ImGui::IsMouseDown(ImGuiMouseButton_Left))
        out.changed |= MoveCurvePoint(curve, state.dragged, x, y);
    // Checked outside the enabled test, so releasing the button ends a drag even if the editor was
    // disabled meanwhile.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) state.dragged = -1;
    if (c.enabled && hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
        RemoveCurvePoint(curve, FindCurvePointNear(curve, x, y, rx, ry))) {
        out.changed = true;
        // Removal shifts the indices of later points, so neither index may be kept, even if a left
        // drag is under way.
        state.selected = state.dragged = -1;
    }
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) && state.dragged < 0 && x >= 0.0f && x <= 1.0f)
        SetTooltipInMainViewport("In %s", AcescctLabel(x).c_str());
}

void DrawPlot(GradeCurves& curves, CurvesEditorState& state, const CurvesEditorContext& c, CurvesEditorResult& out) {
    const float s = c.scale;
    const float pad = CurvePx(6.0f, s);
    // The padding lets end points on the plot's edge be grabbed from slightly outside it.
    const ImVec2 size(CurvePx(c.width, s) + 2.0f * pad, CurvePx(c.height, s) + 2.0f * pad);
    ImGui::BeginDisabled(!c.enabled);
    ImGui::InvisibleButton("##curve_graph", size, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::EndDisabled();
    const ScopeRect button = CurveItemRect();
    const ScopeRect plot{button.x0 + pad, button.y0 + pad, button.x1 - pad, button.y1 - pad};
    out.plot = plot;
    out.hovered |= CurveItemInUse();
    GradeCurve& curve = curves.channels[static_cast<size_t>(state.tab)];
    // Must follow the button directly, because it asks ImGui about the last item, and must precede
    // the drawing for the edit to show in this frame.
    HandlePlotMouse(curve, state, c, plot, out);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(ImVec2(plot.x0, plot.y0), ImVec2(plot.x1, plot.y1), true);
    list->AddRectFilled(ImVec2(plot.x0, plot.y0), ImVec2(plot.x1, plot.y1), ThemeColor(kThemeDeepestBackground, 255),
                        c.classic_theme ? 0.0f : 8.0f * s);
    DrawHistogram(list, plot, c.histogram[static_cast<size_t>(state.tab)], s);
    DrawGridAndDiagonal(list, plot, s);
    DrawCurvesAndPoints(list, curves, state, plot, s, out);
    if (!c.classic_theme)
        list->AddRect(ImVec2(plot.x0, plot.y0), ImVec2(plot.x1, plot.y1), ThemeColor(kThemeBorder, 255), 8.0f * s);
    // The ramp lies below the plot, so the plot's clip has to end before it is drawn.
    list->PopClipRect();
    // The ramp under the plot tells which end is dark.
    const ImVec2 ramp = ImGui::GetCursorScreenPos();
    const float ramp_h = CurvePx(8.0f, s);
    list->AddRectFilledMultiColor(ImVec2(plot.x0, ramp.y), ImVec2(plot.x1, ramp.y + ramp_h), IM_COL32(0, 0, 0, 255),
                                  IM_COL32(255, 255, 255, 255), IM_COL32(255, 255, 255, 255), IM_COL32(0, 0, 0, 255));
    // Draw list calls do not move the layout cursor; this reserves the ramp's space so the fields
    // start below it.
    ImGui::Dummy(ImVec2(size.x, ramp_h));
}

// On the same line when `next_width` still fits the window's content width, else below.
void SameLineIfRoom(float next_width, float gap) {
    // Made relative to the window, like the content limit it is compared with. A line ending at
    // 200 with gap 12 and a next width of 100 needs 312: it stays on the line with a limit of 320
    // and wraps with 300.
    const float line_end = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
    if (line_end + gap + next_width <= ImGui::GetWindowContentRegionMax().x) ImGui::SameLine(0.0f, gap);
}

void DrawPointField(const char* label, const char* id, float& value, bool enabled, const char* tip_head, float s,
                    ScopeRect& rect, CurvesEditorResult& out, const std::function<bool(float)>& apply) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(CurvePx(64.0f, s));
    ImGui::BeginDisabled(!enabled);
    // Edits a copy, so the caller's value changes only through `apply`, and text that parses to
    // infinity or NaN is dropped. NaN must not get through, as the callers pass NAN for the axis
    // they do not edit.
    float typed = value;
    if (ImGui::InputFloat(id, &typed, 0.0f, 0.0f, "%.3f") && enabled && std::isfinite(typed))
        out.changed |= apply(typed);
    ImGui::EndDisabled();
    rect = CurveItemRect();
    out.hovered |= CurveItemInUse();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("%s: %s", tip_head, AcescctLabel(value).c_str());
}

void DrawFields(GradeCurve& curve, CurvesEditorState& state, const CurvesEditorContext& c, CurvesEditorResult& out) {
    const int32_t sel = state.selected;
    const bool any = sel >= 0 && sel < curve.count;
    // The first and last points keep their input and can only change output. With 5 points, 1 to 3
    // have both fields enabled; with 2 points the input field is never enabled.
    const bool interior = any && sel > 0 && sel < curve.count - 1;
    CurvePoint shown = any ? curve.points[static_cast<size_t>(sel)] : CurvePoint{};
    DrawPointField("Input", "##curve_in", shown.x, c.enabled && interior, "Input", c.scale, out.input, out,
                   [&](float v) { return MoveCurvePoint(curve, sel, v, NAN); });
    // The field's width plus the spacing SameLine puts between label and field, so the fit test
    // covers the pair.
    const float field = CurvePx(64.0f, c.scale) + ImGui::GetStyle().ItemSpacing.x;
    SameLineIfRoom(ImGui::CalcTextSize("Output").x + field, CurvePx(12.0f, c.scale));
    DrawPointField("Output", "##curve_out", shown.y, c.enabled && any, "Output", c.scale, out.output, out,
                   [&](float v) { return MoveCurvePoint(curve, sel, NAN, v); });
    SameLineIfRoom(ImGui::CalcTextSize("Reset").x + 2.0f * ImGui::GetStyle().FramePadding.x, CurvePx(12.0f, c.scale));
    ImGui::BeginDisabled(!c.enabled);
    if (ImGui::Button("Reset##curves_reset")) {
        // Tested before the reset, which would hide the difference. Resetting an untouched curve
        // reports the press but no change.
        out.changed |= !IsDefaultCurve(curve);
        ResetCurve(curve);
        state.selected = state.dragged = -1;
        out.reset_pressed = true;
    }
    ImGui::EndDisabled();
    out.reset = CurveItemRect();
    out.hovered |= CurveItemInUse();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("Puts the %s curve back to a straight line.", kCurveTabNames[state.tab]);
}

// Key repeat is off, so holding the key removes one point, not a whole row of them.
bool DeleteKeyPressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false);
}

}  // namespace

CurvesEditorResult DrawCurvesEditor(GradeCurves& curves, CurvesEditorState& state, const CurvesEditorContext& context) {
    // Works on a copy so the limits apply to every step below. The comparison is negated so that a
    // NaN scale also becomes 1; width and height are still unscaled here.
    CurvesEditorContext c = context;
    if (!(c.scale > 0.0f)) c.scale = 1.0f;
    c.width = std::max(c.width, 120.0f);
    c.height = std::max(c.height, 80.0f);
    CurvesEditorResult out;
    ImGui::PushID("##curves");
    // The tab indexes fixed arrays of four, so it is brought into range before first use.
    if (state.tab < 0 || state.tab > 3) state.tab = 0;
    DrawTabs(state, c, out);
    // Taken after the tabs, since a click there may just have changed the channel.
    GradeCurve& curve = curves.channels[static_cast<size_t>(state.tab)];
    // The caller owns the curves and may have shortened one since the last frame, leaving an index
    // past its end.
    if (state.selected >= curve.count) state.selected = -1;
    if (state.dragged >= curve.count) state.dragged = -1;
    // A field being typed in keeps Delete and Backspace for itself.
    if (c.enabled && state.had_focus && state.dragged < 0 && !ImGui::IsAnyItemActive() && DeleteKeyPressed() &&
        RemoveCurvePoint(curve, state.selected)) {
        out.changed = true;
        state.selected = -1;
    }
    DrawPlot(curves, state, c, out);
    DrawFields(curve, state, c, out);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColor(kThemeDimText, 255));
    // The wrap position is relative to the window, and it needs the plot rectangle that DrawPlot
    // has filled in.
    ImGui::PushTextWrapPos(out.plot.x1 - ImGui::GetWindowPos().x);
    ImGui::TextUnformatted("Click: add a point \xC2\xB7 Right-click or Delete: remove it");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    // Hover is known only once all items are drawn, so the delete keys act on the previous frame's
    // value.
    state.had_focus = out.hovered;
    ImGui::PopID();
    return out;
}

void DrawCurvePolyline(ImDrawList* list, const GradeCurve& curve, const ScopeRect& plot, uint32_t colour,
                       float thickness) {
    const CurveSpline spline = BuildCurveSpline(curve);
    // About one segment for every two pixels, and at least 16: a plot 300 wide gets 150 segments
    // and 151 points.
    const int n = std::max(16, static_cast<int>(plot.Width() / 2.0f));
    std::vector<ImVec2> line;
    line.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(n);
        // A spline can overshoot between its points; clamping draws such parts along the plot's
        // edge.
        const float y = std::clamp(static_cast<float>(EvalCurveSpline(spline, x)), 0.0f, 1.0f);
        line.push_back(ToScreen(plot, x, y));
    }
    list->AddPolyline(line.data(), static_cast<int>(line.size()), colour, ImDrawFlags_None, thickness);
}

bool CurveChannelTab(int32_t index, bool active, float width, float height, float scale) {
    // All tabs share one label, so the index is what gives each its own ImGui id.
    ImGui::PushID(index);
    const bool clicked = ImGui::InvisibleButton("##curves_tab", ImVec2(CurvePx(width, scale), CurvePx(height, scale)));
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (active || hovered)
        list->AddRectFilled(a, b, ThemeColor(active ? kThemeAccentFill : kThemeHoveredBackground, 255),
                            CurvePx(4.0f, scale));
    // An index outside 0..3 takes the first label, matching the default colour in
    // CurveChannelColour.
    const char* label = kCurveTabLabels[index < 0 || index > 3 ? 0 : index];
    const ImVec2 text = ImGui::CalcTextSize(label);
    // Centred in the tab and rounded to whole pixels so the glyphs stay sharp.
    list->AddText(ImVec2(std::round((a.x + b.x - text.x) / 2.0f), std::round((a.y + b.y - text.y) / 2.0f)),
                  active ? ThemeColor(kThemeText, 255) : CurveChannelColour(index, 255, false), label);
    ImGui::PopID();
    return clicked;
}

// `highlight` matters only for the default case, index 0 included; the R, G and B colours ignore
// it.
uint32_t CurveChannelColour(int32_t index, int alpha, bool highlight) {
    switch (index) {
        case 1: return ThemeColorU32WithAlpha(kThemeRed, alpha);
        case 2: return ThemeColorU32WithAlpha(kThemeGreen, alpha);
        case 3: return ThemeColorU32WithAlpha(kCurveBlueSlot, alpha);
        default: return ThemeColorU32WithAlpha(highlight ? kThemeAccent : kThemeText, alpha);
    }
}
