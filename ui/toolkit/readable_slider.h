#pragma once
// Sliders whose shown value never lies under the grab: the track leaves a
// column at its right for the value, as wide as the widest value the slider
// can show, so the track keeps its length while the value changes, and the
// label follows the value. A value drawn inside the track was covered by the
// grab wherever the grab passed over it ("60 %" lost its "%").
// Same arguments and answer as the toolkit's own SliderInt and SliderFloat;
// the slider stays the last item for the caller's hover and tooltip checks.
#include <imgui.h>

bool ReadableSliderInt(const char* label, int* value, int low, int high, const char* format = "%d",
                       ImGuiSliderFlags flags = 0);
bool ReadableSliderFloat(const char* label, float* value, float low, float high, const char* format = "%.3f",
                         ImGuiSliderFlags flags = 0);
