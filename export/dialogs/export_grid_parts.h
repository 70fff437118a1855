#pragma once
// What the parts of the Export window's settings grid share: the frame's
// form, view, hooks and layout, the rectangle of the last item, theme colours,
// smaller text and hint lines, and the sections drawn in files of their own.
// Internal to the grid's drawing; others use export_settings_grid.h.
#include <string>

#include <imgui.h>

#include "export/dialogs/export_window.h"
#include "ui/theme_colour_lookup.h"

namespace export_grid {

struct Grid {
    ExportForm& form;
    const ExportSettingsView& view;
    const ExportHooks& hooks;
    ExportWindowLayout& layout;
    float s = 1.0f;
    float width = 0.0f;  // the grid's width at the start
};

inline ControlRect LastItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {{a.x, a.y, b.x, b.y}, true};
}

inline ImVec4 Colour(int slot) { return ImGui::ColorConvertU32ToFloat4(ThemeColorU32(slot)); }

// Text at a share of the font size inside the current child window.
struct FontShare {
    explicit FontShare(float share) { ImGui::SetWindowFontScale(share); }
    ~FontShare() { ImGui::SetWindowFontScale(1.0f); }
};

inline void HintLine(const std::string& text, int slot) {
    FontShare small(0.8f);
    ImGui::PushStyleColor(ImGuiCol_Text, Colour(slot));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// Colour and size, side by side, each `column` wide.
void DrawColourColumn(Grid& g, float column);
void DrawSizeColumn(Grid& g, float column);
// The range line with its step, and for one clip on screen its buttons and bar.
void DrawRange(Grid& g);
// Burn-in, paint-overs, GPU decode and decode at the output size.
void DrawToggles(Grid& g);
// The recipe output's row: the watermark switch and its editor.
void DrawRecipeWatermarkRow(Grid& g);
// The Export window's own watermark controls: its text, place, opacity and size.
void DrawExportWatermark(Grid& g);
// Where the files go: the output field with its name tokens, and "Browse...".
void DrawSaveTo(Grid& g);
// What the export makes, as one hint line.
void DrawOutputSummary(Grid& g);

}  // namespace export_grid
