#pragma once
// The Color menu's adjustment submenus: drag fields on one grade, each
// change stored at once, clamped by the parameter table. Main thread.
#include <cstdint>

struct GradingParams;

// One drag field of parameter `id` with the table's speed and range, 150
// pixels wide; `label` replaces the table's label when given. True when the
// stored value changed.
bool DrawMenuGradeField(GradingParams& grade, int32_t id, const char* format, const char* label = nullptr);

// "Basic Adjustments": exposure, gamma and the RGB multiplier as one colour.
bool DrawBasicAdjustmentsMenu(GradingParams& grade);
// "Brightness & Contrast".
bool DrawBrightnessContrastMenu(GradingParams& grade);
// "Hue & Saturation".
bool DrawHueSaturationMenu(GradingParams& grade);
