/*
 * Draws the colour card anew on each call and reports what the user did through
 * EssentialColourCardOutput. DrawEssentialColourCard draws the fold's head, stops there when the
 * model says it is closed, and otherwise goes on to the reset link, the channel bar, the sliders
 * and the colour space field. The sliders write straight into the caller's GradingParams. Presses,
 * the fold and a chosen colour space are only reported, so the caller has to act on them and pass
 * the new state in the next model.
 */
#include "ui/essential/essential_colour_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "ui/channel_button_labels.h"
#include "ui/essential/flat_button.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/essential_headings.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

// Theme slots used by both the channel bar and the sliders, so the red segment and the red slider
// share one colour.
constexpr int kChannelRedSlot = 194;
constexpr int kChannelGreenSlot = 195;
constexpr int kChannelBlueSlot = 196;
constexpr int kLinkTextSlot = 50;

float CPx(float pixels, float s) { return ScaledPixels(pixels, s); }

// One slider row. The format is for the number written above the slider, not for the slider
// itself, and the slot colours the label and, unless it is the secondary text colour, the grab.
struct GradeSlider {
    const char* label;
    float low;
    float high;
    const char* format;
    int slot;
};
// The order is tied to SliderValue, which picks the edited field by row number, and to the
// rectangles in out.sliders. With these formats an exposure of 1.5 reads "+1.50" and a gamma of
// 1.5 reads "1.50".
constexpr GradeSlider kSliders[5] = {{"Exposure", -5.0f, 5.0f, "%+.2f", kThemeSecondaryText},
                                     {"Gamma", 0.2f, 3.0f, "%.2f", kThemeSecondaryText},
                                     {"Red", 0.0f, 2.0f, "%.2f", kChannelRedSlot},
                                     {"Green", 0.0f, 2.0f, "%.2f", kChannelGreenSlot},
                                     {"Blue", 0.0f, 2.0f, "%.2f", kChannelBlueSlot}};
// In segment order, the same order as kChannelLabels and model.channel; the last two segments
// share the secondary text colour.
constexpr int kChannelSlots[6] = {kThemeText,       kChannelRedSlot,     kChannelGreenSlot,
                                  kChannelBlueSlot, kThemeSecondaryText, kThemeSecondaryText};

// Returns a pointer into the grade itself, so a slider edits it in place. Rows 2 to 4 map to
// rgb[0] to rgb[2]; the default branch does no range check, so row must stay within 0 to 4.
float* SliderValue(GradingParams& grade, int row) {
    switch (row) {
        case 0: return &grade.exposure;
        case 1: return &grade.gamma;
        default: return &grade.rgb[static_cast<size_t>(row - 2)];
    }
}

// Only reports the click: model.open is left as it is, so the body follows the new state once the
// caller passes it in.
void FoldHeader(const EssentialColourCardModel& model, float s, EssentialColourCardOutput& out) {
    if (EssentialSectionHeader("##color_head", "Color correction", model.open, out.head, s)) out.toggled = true;
}

void ChannelBar(const EssentialColourCardModel& model, float s, EssentialColourCardOutput& out) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float inset = CPx(2, s), seg_h = CPx(26, s);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, ImVec2(at.x + width, at.y + seg_h + 2 * inset), ThemeColorU32(kThemeDeepestBackground),
                        CPx(8, s));
    list->AddRect(at, ImVec2(at.x + width, at.y + seg_h + 2 * inset), ThemeColorU32(4), CPx(8, s));
    // Both edges of a segment are rounded from the same formula, so one segment's right edge is
    // exactly the next one's left edge. With width 300 and inset 2, each is 49.33 and the edges
    // from at.x are 2, 51, 101, 150: segments of 49, 50 and 49 pixels without gap or overlap.
    const float each = (width - 2 * inset) / 6.0f;
    ImGui::BeginDisabled(model.grade == nullptr);
    for (int i = 0; i < 6; ++i) {
        const float x0 = std::round(at.x + inset + i * each), x1 = std::round(at.x + inset + (i + 1) * each);
        ImGui::PushID(i);
        ImGui::SetCursorScreenPos(ImVec2(x0, at.y + inset));
        // The toolkit asserts on an invisible button of zero size, hence the floor of one pixel in
        // a very narrow panel.
        if (ImGui::InvisibleButton("##ch", ImVec2(std::max(x1 - x0, 1.0f), seg_h)) && model.grade != nullptr)
            out.channel_pressed = i;
        out.channels[static_cast<size_t>(i)] = LastItemRect();
        const bool lit = model.channel == i;
        // The button paints nothing itself, so its fill is added here, before the label: the draw
        // list paints in the order of the calls.
        if (lit)
            list->AddRectFilled(ImVec2(x0, at.y + inset), ImVec2(x1, at.y + inset + seg_h),
                                ThemeColorU32(kChannelSlots[i]), CPx(6, s));
        else if (ImGui::IsItemHovered())
            list->AddRectFilled(ImVec2(x0, at.y + inset), ImVec2(x1, at.y + inset + seg_h),
                                ThemeColorU32(kThemeRaisedSurface), CPx(6, s));
        const ImVec2 size = ImGui::CalcTextSize(kChannelLabels[i]);
        list->AddText(ImVec2(std::round((x0 + x1 - size.x) / 2.0f), std::round(at.y + inset + (seg_h - size.y) / 2.0f)),
                      ThemeColorU32(lit ? kThemeDeepestBackground : kChannelSlots[i]), kChannelLabels[i]);
        ImGui::PopID();
    }
    ImGui::EndDisabled();
    // The loop leaves the cursor at the last segment. It is put back at the left edge below the
    // bar, and the empty item makes the window's layout count that position.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + seg_h + 2 * inset + CPx(4, s)));
    ImGui::Dummy(ImVec2(width, 0.0f));
}

void Sliders(GradingParams& grade, float s, EssentialColourCardOutput& out) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    PushFontScaled(nullptr, 0.92f);
    for (int j = 0; j < 5; ++j) {
        const GradeSlider& row = kSliders[j];
        float* value = SliderValue(grade, j);
        // All five sliders are named "##v"; the row number pushed here is what keeps their ids
        // apart.
        ImGui::PushID(j);
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(row.slot));
        ImGui::TextUnformatted(row.label);
        ImGui::PopStyleColor();
        char text[32];
        // Written before the slider runs, so during a drag the number shows the value from before
        // this frame's change.
        std::snprintf(text, sizeof text, row.format, *value);
        SameLineAlignRight(ImGui::CalcTextSize(text).x, 0.0f);
        ImGui::TextUnformatted(text);
        ImGui::SetNextItemWidth(width);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(CPx(4, s), CPx(1, s)));
        // Exposure and gamma have no colour of their own and take the accent for the grab; the
        // three gains keep their channel's colour.
        const uint32_t grab = ThemeColorU32(row.slot == kThemeSecondaryText ? kThemeAccent : row.slot);
        ImGui::PushStyleColor(ImGuiCol_SliderGrab, grab);
        ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, grab);
        // The empty format keeps the slider from writing a second number over its track.
        if (ImGui::SliderFloat("##v", value, row.low, row.high, "")) out.slider_changed = true;
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar();
        out.sliders[static_cast<size_t>(j)] = LastItemRect();
        if (ImGui::IsItemHovered()) SetTooltipInMainViewport("%s (Ctrl+Click to type a value)", row.label);
        ImGui::PopID();
    }
    PopFontScaled();
}

// Dereferences input_space_names without a check; DrawEssentialColourCard calls it only when that
// pointer is set.
void ColourSpaceField(const EssentialColourCardModel& model, float s, EssentialColourCardOutput& out) {
    const std::vector<std::string>& names = *model.input_space_names;
    ImGui::Dummy(ImVec2(1.0f, CPx(2, s)));
    PushFontScaled(nullptr, 0.92f);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeSecondaryText));
    ImGui::TextUnformatted("Color space");
    ImGui::PopStyleColor();
    if (model.set_by_hand) {
        SameLineAlignRight(ImGui::CalcTextSize("Set by hand").x, 0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeAccent));
        ImGui::TextUnformatted("Set by hand");
        ImGui::PopStyleColor();
        if (ImGui::IsItemHovered())
            SetTooltipInMainViewport("Chosen by hand: kept on every load of this shot. Auto follows the file again.");
    }
    PopFontScaled();
    const std::string automatic = AutoColorSpaceLabel(model.detected_space);
    // An index of -1 or one past the list would read outside names; a space set by hand then shows
    // as "-".
    const bool in_list = model.input_space_index >= 0 && static_cast<size_t>(model.input_space_index) < names.size();
    const std::string shown = model.set_by_hand
                                  ? (in_list ? names[static_cast<size_t>(model.input_space_index)] : std::string("-"))
                                  : automatic;
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ThemeColorU32(kThemeFieldBackground));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, CPx(8, s));
    ImGui::BeginDisabled(!model.may_grade || model.input_space_index < 0);
    const bool open = ImGui::BeginCombo("##essential_color_space", shown.c_str());
    out.colour_space = LastItemRect();
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    if (open) {
        // Picking the entry already in force leaves the choice at -2, so the caller sees no
        // change.
        if (ImGui::Selectable(automatic.c_str(), !model.set_by_hand) && model.set_by_hand) out.colour_space_choice = -1;
        out.colour_space_items.push_back(LastItemRect());
        for (size_t i = 0; i < names.size(); ++i) {
            // While the space is automatic no named entry counts as selected. If index 2 was
            // detected, picking entry 2 still reports 2, which lets the user fix the detected
            // space by hand.
            const bool selected = model.set_by_hand && static_cast<int32_t>(i) == model.input_space_index;
            if (ImGui::Selectable(names[i].c_str(), selected) && !selected)
                out.colour_space_choice = static_cast<int32_t>(i);
            // Entry i of names lands at i + 1, after the automatic entry. Rectangles are appended
            // and nothing here clears them, so the caller passes a fresh output for each drawing.
            out.colour_space_items.push_back(LastItemRect());
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    // The hover was read with AllowWhenDisabled so that a disabled field can still say why; with
    // the list open the tooltip would lie over its entries.
    if (hovered && !open)
        SetTooltipInMainViewport("%s", model.may_grade
                                           ? "The input color space of the shot (Complete: Color & Image > Color Space)"
                                           : "Only the pilot of the session changes the grade");
}

}  // namespace

std::string AutoColorSpaceLabel(const std::string& detected) {
    return "Auto (detected: " + (detected.empty() ? std::string("unknown") : detected) + ")";
}

void DrawEssentialColourCard(const EssentialColourCardModel& model, EssentialColourCardOutput& out) {
    const float s = ScaleOrOne(model.scale);
    FoldHeader(model, s, out);
    if (!model.open) return;
    EssentialHeading("Image");
    const float reset_w = CPx(8, s) + ImGui::CalcTextSize("Reset").x;
    SameLineAlignRight(reset_w, 0.0f);
    if (DrawFlatButton("##reset", "Reset", ImVec2(reset_w, ImGui::GetFrameHeight()), ThemeColorU32(kThemeTransparent),
                       ThemeColorU32(kLinkTextSlot), ThemeColorU32(kThemeTransparent), CPx(4, s),
                       model.grade != nullptr, &out.reset))
        out.reset_pressed = true;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) SetTooltipInMainViewport("Reset All Grading");
    ChannelBar(model, s, out);
    if (model.grade != nullptr) Sliders(*model.grade, s, out);
    // An index of -1 still draws the field, but disabled; anything lower leaves it out.
    if (model.input_space_names != nullptr && model.input_space_index >= -1) ColourSpaceField(model, s, out);
}
