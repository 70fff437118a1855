#pragma once
// Drawing pieces shared by the colour panel's header, rows and pipeline
// stack: scaled sizes, kept rectangles and hints, flat buttons, rules and
// the parameter fields that write through the output's edit target.
// Interface thread only.
#include <cmath>
#include <cstdint>
#include <string>

#include <imgui.h>

#include "ui/colour_panel/colour_panel_view.h"

namespace colour_panel {

struct Sizes {
    float s = 1.0f;
    float Px(float v) const { return std::round(v * s); }
};

ScopeRect LastItem();
void Keep(ColorPanelOutput& out, const char* name, const ScopeRect& rect);
// Shows a hint over the last item (also when disabled) and keeps its text.
void Hint(ColorPanelOutput& out, const std::string& text);
uint32_t Slot(int slot, float alpha = 1.0f);
// A flat button drawn by hand so that its fill says whether it is lit.
bool FlatButton(const char* id, const char* label, ImVec2 size, bool lit, bool enabled, uint32_t lit_fill,
                uint32_t text_colour, float rounding, float font_scale = 1.0f);
// An invisible square of `side` with the panel's reset arrow centred in it,
// one size wherever the panel resets something. Returns the click.
bool ResetButton(const char* id, float side, bool enabled, const Sizes& z);
float LabelWidth(const char* label, float font_scale = 1.0f);
void Rule(float x0, float x1, float y);
// A drag field of parameter `id` with the table's range, speed, format and
// wheel step; its rectangle kept under the parameter's key.
void ParamDrag(ColorPanelOutput& out, int32_t id, float width, const char* label = nullptr);
// A text in the secondary colour, wrapped at the screen position `right`.
void DrawWrapped(const std::string& text, float right);

}  // namespace colour_panel
