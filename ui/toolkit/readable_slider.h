#pragma once
// Sliders whose value stays readable where the grab lies under it: the part
// of the value's text over the grab is drawn again in an ink that reads on
// the grab's colour (a light grab under light text hid "60 %"'s "%").
// Same arguments and answer as the toolkit's own SliderInt and SliderFloat.
#include <imgui.h>

struct SliderGrabGeometry {
    float frame_min_x = 0.0f, frame_max_x = 0.0f;  // the slider's frame
    float ratio = 0.0f;                            // where the value lies, 0 at the left, 1 at the right
    float integer_range = -1.0f;                   // an integer slider's max - min; below 0 for a float slider
    float grab_min_size = 0.0f;                    // the style's least grab width
};

// The grab's left and right edge as the toolkit places it in a horizontal
// slider: its width is one unit of an integer range or the least width,
// inside a 2-pixel margin of the frame.
ImVec2 SliderGrabSpan(const SliderGrabGeometry& geometry);

// Where `value` lies between `low` and `high`, 0..1; on a logarithmic slider
// (both ends above zero) by the logarithm of the value.
float SliderValueRatio(float value, float low, float high, bool logarithmic);

bool ReadableSliderInt(const char* label, int* value, int low, int high, const char* format = "%d",
                       ImGuiSliderFlags flags = 0);
bool ReadableSliderFloat(const char* label, float* value, float low, float high, const char* format = "%.3f",
                         ImGuiSliderFlags flags = 0);
