#include "ui/toolkit/readable_slider.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "ui/toolkit/packed_colour_math.h"

namespace {

constexpr float kGrabMargin = 2.0f;  // the toolkit's own, between the frame and the grab

struct DrawnSlider {
    ImVec2 frame_min, frame_max;
    float ratio = 0.0f;
    float integer_range = -1.0f;
    const char* text = "";
};

// The value's text again, clipped to the grab, in an ink that reads on it.
void InkValueOverGrab(const DrawnSlider& slider) {
    if (slider.text[0] == '\0') return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 span =
        SliderGrabSpan({slider.frame_min.x, slider.frame_max.x, slider.ratio, slider.integer_range, style.GrabMinSize});
    if (span.y <= span.x) return;
    const bool active = ImGui::IsItemActive();
    const ImU32 grab = ImGui::GetColorU32(active ? ImGuiCol_SliderGrabActive : ImGuiCol_SliderGrab);
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 ink = ReadableInkOn(grab, text);
    if (ink == text) return;
    // Placed as the toolkit centres the value in the frame.
    const ImVec2 size = ImGui::CalcTextSize(slider.text);
    const ImVec2 at(slider.frame_min.x + std::max(0.0f, (slider.frame_max.x - slider.frame_min.x - size.x) * 0.5f),
                    slider.frame_min.y + std::max(0.0f, (slider.frame_max.y - slider.frame_min.y - size.y) * 0.5f));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(span.x, slider.frame_min.y + kGrabMargin), ImVec2(span.y, slider.frame_max.y), true);
    draw->AddText(at, ink, slider.text);
    draw->PopClipRect();
}

// The frame the next slider takes at the cursor: the item width by one line.
ImRect NextSliderFrame() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    return {at, ImVec2(at.x + ImGui::CalcItemWidth(), at.y + ImGui::GetFrameHeight())};
}

bool DrawnAsText(ImGuiID id) { return ImGui::TempInputIsActive(id); }

}  // namespace

ImVec2 SliderGrabSpan(const SliderGrabGeometry& geometry) {
    const float room = geometry.frame_max_x - geometry.frame_min_x - 2.0f * kGrabMargin;
    if (room <= 0.0f) return {0.0f, 0.0f};
    float grab = geometry.grab_min_size;
    if (geometry.integer_range >= 0.0f) grab = std::max(room / (geometry.integer_range + 1.0f), grab);
    grab = std::min(grab, room);
    const float left = geometry.frame_min_x + kGrabMargin + grab * 0.5f;
    const float centre = left + (room - grab) * std::clamp(geometry.ratio, 0.0f, 1.0f);
    return {centre - grab * 0.5f, centre + grab * 0.5f};
}

float SliderValueRatio(float value, float low, float high, bool logarithmic) {
    if (low == high) return 0.0f;
    if (logarithmic && low > 0.0f && high > 0.0f) {
        const float clamped = std::clamp(value, std::min(low, high), std::max(low, high));
        return std::log(clamped / low) / std::log(high / low);
    }
    return std::clamp((value - low) / (high - low), 0.0f, 1.0f);
}

bool ReadableSliderInt(const char* label, int* value, int low, int high, const char* format, ImGuiSliderFlags flags) {
    const ImRect frame = NextSliderFrame();
    const bool changed = ImGui::SliderInt(label, value, low, high, format, flags);
    if (DrawnAsText(ImGui::GetItemID())) return changed;
    char text[64];
    ImGui::DataTypeFormatString(text, sizeof text, ImGuiDataType_S32, value, format);
    const bool logarithmic = (flags & ImGuiSliderFlags_Logarithmic) != 0;
    InkValueOverGrab(
        {frame.Min, frame.Max,
         SliderValueRatio(static_cast<float>(*value), static_cast<float>(low), static_cast<float>(high), logarithmic),
         static_cast<float>(std::abs(high - low)), text});
    return changed;
}

bool ReadableSliderFloat(const char* label, float* value, float low, float high, const char* format,
                         ImGuiSliderFlags flags) {
    const ImRect frame = NextSliderFrame();
    const bool changed = ImGui::SliderFloat(label, value, low, high, format, flags);
    if (DrawnAsText(ImGui::GetItemID())) return changed;
    char text[64];
    ImGui::DataTypeFormatString(text, sizeof text, ImGuiDataType_Float, value, format);
    const bool logarithmic = (flags & ImGuiSliderFlags_Logarithmic) != 0;
    InkValueOverGrab({frame.Min, frame.Max, SliderValueRatio(*value, low, high, logarithmic), -1.0f, text});
    return changed;
}
