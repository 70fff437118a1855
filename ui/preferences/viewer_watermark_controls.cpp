/*
 * Draws the viewer watermark's settings straight into the given preference values and returns
 * whether a control changed one. A short-lived WatermarkControls draws them, tells the host of
 * each label through Mark and gathers edits in one changed flag. DrawViewerWatermarkPreferences
 * draws the switch, content and position, then calls DrawViewerWatermarkLayoutAndPresets and joins
 * the two results. What must outlast a frame, such as text buffers and the selected preset, lives
 * in the context's state.
 */
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/viewer_watermark_controls.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "foundation/text.h"
#include "settings/watermark_layout.h"
#include "settings/watermark_values.h"
#include "ui/viewport/watermark_cell_picker.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/fitted_field.h"
#include "ui/toolkit/labelled_row.h"
#include "ui/toolkit/readable_slider.h"
#include "ui/toolkit/settings_rows.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using V = PreferenceValues;

constexpr const char* kOverlayHelp =
    "Overlays the viewer's identity on the image: name, e-mail, IP and\ntime, a custom label, or a logo. Shown in and "
    "out "
    "of a\nreview session. Live viewport only -- exports are not marked.";
constexpr const char* kLegibilityHelp =
    "Off: the text alone. Outline: a thin dark edge. Shadow: the light shadow (the default).";

// Holds the values and the context by reference, so an instance must not outlive them. Once set,
// changed stays set, so callers read it after their last control.
class WatermarkControls {
public:
    // A scale of zero or less is taken as 1: an unset 0 gives a 30 pixel button, not one of no
    // height.
    WatermarkControls(PreferenceValues& values, ViewerWatermarkControlsContext& context, bool card_layout)
        : v(values), c(context), s(context.scale > 0.0f ? context.scale : 1.0f), rows(card_layout) {}

    void Mark(const char* label) {
        // Calling an empty std::function would throw. Mark follows right after a control, while
        // that control is still ImGui's last item for the host to ask about.
        if (c.mark) c.mark(label);
    }
    // In the Preferences window's cards every control stands as on the other
    // pages: a switch row, or its label at the left and the control beside it.
    std::string Labelled(const char* label) { return rows ? BeginLabelledRow(label, 0.0f, s) : std::string(label); }
    void Check(const char* label, bool& value, const char* tooltip = nullptr) {
        if (rows) {
            ToggleRowSpec row;
            row.label = label;
            row.tooltip = tooltip;
            changed |= DrawToggleRow(row, value, s);
        } else {
            changed |= ImGui::Checkbox(label, &value);
        }
        Mark(label);
    }
    // A new group of controls: the host's next card, or a line between them.
    void Section(const char* title) {
        if (rows && c.section) c.section(title);
        else
            ImGui::Separator();
    }
    void Combo(const char* label, int32_t& value, std::initializer_list<const char*> items) {
        const std::vector<const char*> list(items);
        // A stored index outside the list is shown as the nearest entry but written only on a
        // pick: with three items, a stored 7 shows the last one and stays 7.
        int current = std::clamp<int>(value, 0, static_cast<int>(list.size()) - 1);
        if (ImGui::Combo(Labelled(label).c_str(), &current, list.data(), static_cast<int>(list.size()))) {
            value = current;
            changed = true;
        }
        Mark(label);
    }
    bool Slider(const char* label, float& value, float low, float high, const char* format,
                ImGuiSliderFlags flags = 0) {
        const bool moved = ReadableSliderFloat(Labelled(label).c_str(), &value, low, high, format, flags);
        changed |= moved;
        Mark(label);
        return moved;
    }
    bool Button(const char* label, bool enabled = true, const char* tooltip = nullptr) {
        ImGui::BeginDisabled(!enabled);
        // Only the text before ## counts towards the width, so an id suffix adds no blank space.
        // The 28 and 30 pixels at scale 1 become 42 and 45 at 1.5.
        const bool pressed =
            rows ? OutlineButton(label, ImVec2(ImGui::CalcTextSize(label, nullptr, true).x + std::round(28 * s),
                                               std::round(30 * s)))
                 : ImGui::Button(label);
        ImGui::EndDisabled();
        Mark(label);
        // ImGui does not count a disabled item as hovered by default; the flag lets a greyed
        // button explain itself.
        if (tooltip != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", tooltip);
        return pressed && enabled;
    }
    // Keeps both records of the place in step: the fixed position follows the cell where the cell
    // has one, and otherwise keeps its earlier value.
    void SetCell(int32_t cell) {
        v.watermark_layout.cell = cell;
        if (const int32_t fixed = FixedPositionOfCell(cell); fixed >= 0) v.watermark_fixed_pos = fixed;
        changed = true;
    }

    void Content(ViewerWatermarkControlsActions& actions);
    void CustomLabel();
    void ImagePath();
    void Position(bool card_layout);
    void Layout(bool card_layout);
    void Presets();

    PreferenceValues& v;
    ViewerWatermarkControlsContext& c;
    float s;
    bool rows = false;
    bool changed = false;
};

void WatermarkControls::CustomLabel() {
    ViewerWatermarkControlsState& state = c.state;
    // Refills the buffer on the first frame and when the text was changed elsewhere. The
    // comparison uses the full text last taken over, not the buffer, so a text too long for the
    // buffer is not copied again every frame.
    if (!state.label_filled || state.label_filled_from != v.watermark_custom_text) {
        CopyTextToBufferAtCharacter(v.watermark_custom_text, state.label.data(), state.label.size());
        state.label_filled_from = v.watermark_custom_text;
        state.label_filled = true;
    }
    if (FittedInputText(Labelled("Custom Label").c_str(), state.label.data(), state.label.size(), &state.label_shown)) {
        v.watermark_custom_text = state.label.data();
        // Without this the next frame would take the user's own typing for an outside change and
        // refill the buffer under the cursor.
        state.label_filled_from = v.watermark_custom_text;
        changed = true;
    }
    Mark("Custom Label");
}

// The logo's path on one line, its folders cut before its file name.
void WatermarkControls::ImagePath() {
    const std::string& path = v.watermark_image_path;
    if (path.empty()) {
        c.state.image_path_shown.clear();
        ImGui::TextUnformatted("(No image loaded)");
        return;
    }
    const FittedCaption fitted = FitPath(nullptr, ImGui::GetFontSize(), path, ImGui::GetContentRegionAvail().x);
    c.state.image_path_shown = fitted.shown;
    ImGui::TextUnformatted(fitted.shown.c_str());
    if (fitted.shortened && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path.c_str());
}

// The logo and custom text branches return early, which leaves the identity switches for User
// Info. Settings whose controls are not drawn keep their values.
void WatermarkControls::Content(ViewerWatermarkControlsActions& actions) {
    Section("Content");
    Combo(PreferenceLabel(&V::watermark_type), v.watermark_type, {"Text Watermark", "Image Logo Watermark"});
    if (v.watermark_type == 1) {
        ImGui::TextUnformatted("Watermark Image Path:");
        Mark("Watermark Image Path");
        ImagePath();
        if (Button("Browse...##watermark_image")) actions.browse_logo = true;
        ImGui::SameLine();
        if (Button("Clear##watermark_image")) {
            // Tested before the clear, so that pressing Clear with no logo set reports no change.
            changed |= !v.watermark_image_path.empty();
            v.watermark_image_path.clear();
        }
        return;
    }
    Combo(PreferenceLabel(&V::watermark_source), v.watermark_source, {"User Info", "Custom Text"});
    if (v.watermark_source != 0) {
        CustomLabel();
        return;
    }
    // Rows on cards take no indent. The tests for zero matter, because ImGui reads an indent of 0
    // as its default spacing, not as none.
    const float indent = rows ? 0.0f : std::round(15 * s);
    if (indent > 0.0f) ImGui::Indent(indent);
    Check(PreferenceLabel(&V::watermark_show_name), v.watermark_show_name);
    Check(PreferenceLabel(&V::watermark_show_email), v.watermark_show_email);
    Check(PreferenceLabel(&V::watermark_show_ip), v.watermark_show_ip);
    Check(PreferenceLabel(&V::watermark_show_time), v.watermark_show_time);
    if (indent > 0.0f) ImGui::Unindent(indent);
}

void WatermarkControls::Position(bool card_layout) {
    Section("Position and size");
    Combo(PreferenceLabel(&V::watermark_pos_mode), v.watermark_pos_mode,
          {"Fixed Position", "Dynamic Random (Floating)", "Tiled (diagonal)"});
    if (v.watermark_pos_mode == 0) {
        if (card_layout) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("Fixed Position");
            Mark("Fixed Position");
            const int32_t clicked = DrawWatermarkCellPicker("wm_page", v.watermark_layout.cell, s, nullptr);
            if (clicked >= 0 && clicked != v.watermark_layout.cell) SetCell(clicked);
        } else {
            static constexpr const char* kPlaces[] = {"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"};
            // The box shows the place of the stored cell, not watermark_fixed_pos. A cell that is
            // none of the five places gives a negative result and leaves the box blank.
            const int32_t shown = FixedPositionOfCell(v.watermark_layout.cell);
            if (ImGui::BeginCombo("Fixed Position", shown >= 0 ? kPlaces[shown] : "")) {
                for (int32_t k = 0; k < 5; ++k)
                    if (ImGui::Selectable(kPlaces[k], k == shown)) {
                        v.watermark_fixed_pos = k;
                        v.watermark_layout.cell = CellOfFixedPosition(k);
                        changed = true;
                    }
                ImGui::EndCombo();
            }
            Mark("Fixed Position");
        }
    }
    // The logarithmic flag gives small sizes more of the travel: halfway along stands near 2.2x,
    // where a linear slider would have 5.25x.
    Slider("Scale##watermark", v.watermark_scale, 0.5f, 10.0f, "%.1fx", ImGuiSliderFlags_Logarithmic);
    Slider("Opacity##watermark", v.watermark_opacity, 0.05f, 1.0f, "%.2f");
}

// Settings that do not apply are greyed on the cards but left out of the list, so a card keeps its
// rows when the mode or type changes.
void WatermarkControls::Layout(bool card_layout) {
    Section("Tiles and legibility");
    if (v.watermark_pos_mode == 0 && !card_layout) {
        if (ImGui::BeginCombo("Grid Position", WatermarkCellLabel(v.watermark_layout.cell))) {
            for (int32_t cell = 0; cell < 9; ++cell)
                if (ImGui::Selectable(WatermarkCellLabel(cell), cell == v.watermark_layout.cell)) SetCell(cell);
            ImGui::EndCombo();
        }
        Mark("Grid Position");
    }
    const bool tiled = v.watermark_pos_mode == 2;
    if (tiled || card_layout) {
        ImGui::BeginDisabled(!tiled);
        // The clamp runs only after a move, so drawing alone does not alter a stored angle.
        if (Slider(PreferenceLabel(In(&V::watermark_layout, &WatermarkLayout::tile_angle)),
                   v.watermark_layout.tile_angle, -90.0f, 90.0f, "%.0f deg"))
            v.watermark_layout.tile_angle = ClampTileAngle(v.watermark_layout.tile_angle);
        if (Slider(PreferenceLabel(In(&V::watermark_layout, &WatermarkLayout::tile_spacing)),
                   v.watermark_layout.tile_spacing, 0.5f, 8.0f, "%.1f"))
            v.watermark_layout.tile_spacing = ClampTileSpacing(v.watermark_layout.tile_spacing);
        ImGui::EndDisabled();
    }
    const bool text = v.watermark_type == 0;
    if (text || card_layout) {
        ImGui::BeginDisabled(!text);
        Combo(PreferenceLabel(In(&V::watermark_layout, &WatermarkLayout::legibility)), v.watermark_layout.legibility,
              {"Off", "Outline", "Shadow"});
        // Asked inside the disabled block, so the flag is needed for the help to show while a logo
        // greys the box.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", kLegibilityHelp);
        ImGui::EndDisabled();
    }
}

void WatermarkControls::Presets() {
    WatermarkPresetBlock& block = c.state.presets;
    Section("Presets");
    // Drops a selection whose preset is gone, so the buttons below are not enabled for a name that
    // no longer exists.
    if (FindWatermarkPreset(v.watermark_presets, block.selected) < 0) block.selected.clear();
    const char* preview = !block.selected.empty()       ? block.selected.c_str()
                          : v.watermark_presets.empty() ? "(none saved)"
                                                        : "(choose a preset)";
    const std::string label = Labelled("Presets");
    const FittedCaption fitted = FittedComboPreview(preview);
    c.state.presets_shown = fitted.shown;
    if (ImGui::BeginCombo(label.c_str(), fitted.shown.c_str())) {
        // Choosing moves only the selection; the settings wait for Apply Preset.
        for (const WatermarkPreset& preset : v.watermark_presets)
            if (ImGui::Selectable(preset.name.c_str(), preset.name == block.selected)) block.selected = preset.name;
        ImGui::EndCombo();
    } else if (fitted.shortened && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", preview);
    }
    Mark("Presets");
    // The actions' effect is found by comparing the whole working copy before and after, so one
    // that leaves the values as they were reports no change.
    const PreferenceValues was = v;
    const bool chosen = !block.selected.empty();
    if (Button("Apply Preset", chosen)) ApplySelectedWatermarkPreset(v, block);
    ImGui::SameLine();
    if (Button("Update Preset", chosen, "Saves the settings above over the chosen preset."))
        UpdateSelectedWatermarkPreset(v, block);
    ImGui::SameLine();
    if (Button("Delete Preset", chosen)) DeleteSelectedWatermarkPreset(v, block);
    FittedInputText(Labelled("Preset Name").c_str(), c.state.preset_name.data(), c.state.preset_name.size(),
                    &c.state.preset_name_shown, 0, "Client, Internal...");
    Mark("Preset Name");
    // Copied in before Save and Rename, which get the typed name through the block. They empty
    // name_field once they have taken it; the buffer must then be emptied too, or the old name
    // would return next frame.
    block.name_field = c.state.preset_name.data();
    if (Button("Save as New Preset")) SaveNewWatermarkPreset(v, block);
    ImGui::SameLine();
    if (Button("Rename Preset", chosen)) RenameSelectedWatermarkPreset(v, block);
    if (block.name_field.empty()) c.state.preset_name[0] = '\0';  // a saved or renamed preset took the typed name
    if (!block.message.empty()) ImGui::TextWrapped("%s", block.message.c_str());
    changed |= !(v == was);
}

}  // namespace

bool DrawViewerWatermarkPreferences(PreferenceValues& values, ViewerWatermarkControlsContext& context,
                                    ViewerWatermarkControlsActions& actions, bool card_layout) {
    WatermarkControls controls(values, context, card_layout);
    if (card_layout) {
        controls.Check(PreferenceLabel(&V::show_watermark), values.show_watermark, kOverlayHelp);
    } else {
        controls.Check(PreferenceLabel(&V::show_watermark), values.show_watermark);
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kOverlayHelp);
    }
    // Read after the switch is drawn, so turning it on brings in the rest in the same frame.
    const bool off = !values.show_watermark;
    if (off && !card_layout) return controls.changed;
    ImGui::BeginDisabled(off);
    controls.Content(actions);
    controls.Position(card_layout);
    ImGui::EndDisabled();
    bool changed = controls.changed;
    ImGui::BeginDisabled(off);
    // The |= does not short-circuit, so this part is drawn even when changed is already true; with
    // || it would vanish for a frame after an edit above.
    changed |= DrawViewerWatermarkLayoutAndPresets(values, context, card_layout);
    ImGui::EndDisabled();
    return changed;
}

bool DrawViewerWatermarkLayoutAndPresets(PreferenceValues& values, ViewerWatermarkControlsContext& context,
                                         bool card_layout) {
    WatermarkControls controls(values, context, card_layout);
    controls.Layout(card_layout);
    controls.Presets();
    return controls.changed;
}
