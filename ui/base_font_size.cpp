/*
 * Divides the current font size by ImGui's global font scale, falling back to the size itself.
 */
#include "ui/base_font_size.h"

#include <imgui.h>

float UnscaledFontSizeOf(float font_size, float main_scale, float dpi_scale) {
    // Size 26 at scale 2 gives 13.
    const float product = main_scale * dpi_scale;
    return product > 0.0f ? font_size / product : font_size;
}

float UnscaledFontSize() { return UnscaledFontSizeOf(ImGui::GetFontSize(), ImGui::GetIO().FontGlobalScale, 1.0f); }
