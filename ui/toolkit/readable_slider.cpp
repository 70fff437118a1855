#include "ui/toolkit/readable_slider.h"

#include <algorithm>
#include <string>

#include <imgui_internal.h>

namespace {

// A slider of one data type: its value, its ends and its format.
struct SliderValues {
    ImGuiDataType type = ImGuiDataType_S32;
    void* value = nullptr;
    const void* low = nullptr;
    const void* high = nullptr;
    const char* format = nullptr;
    ImGuiSliderFlags flags = 0;
};

std::string Shown(const SliderValues& slider, const void* value) {
    char text[64];
    ImGui::DataTypeFormatString(text, sizeof text, slider.type, value, slider.format);
    return text;
}

// As wide as the widest of the ends and the value itself (a slider that does
// not clamp can hold a value past its ends), so the track does not change
// length as the value moves.
float ValueColumnWidth(const SliderValues& slider) {
    float width = 0.0f;
    for (const void* value : {slider.low, slider.high, static_cast<const void*>(slider.value)})
        width = std::max(width, ImGui::CalcTextSize(Shown(slider, value).c_str()).x);
    return width;
}

bool DrawSliderBesideItsValue(const char* label, const SliderValues& slider) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = style.ItemInnerSpacing.x;
    const float column = ValueColumnWidth(slider);
    const float track = std::max(ImGui::CalcItemWidth() - column - gap, ImGui::GetFrameHeight());
    // The toolkit draws the label after the frame: the slider gets none, and
    // the label comes after the value instead. A "###" part keeps its id.
    const std::string unlabelled = std::string("##") + label;
    const bool typing = ImGui::TempInputIsActive(ImGui::GetID(unlabelled.c_str()));
    // The toolkit's own value text goes unseen, except while it is the field
    // being typed in.
    if (!typing) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
    ImGui::SetNextItemWidth(track);
    const bool changed = ImGui::SliderScalar(unlabelled.c_str(), slider.type, slider.value, slider.low, slider.high,
                                             slider.format, slider.flags);
    if (!typing) ImGui::PopStyleColor();
    const ImVec2 frame_min = ImGui::GetItemRectMin();
    const ImVec2 frame_max = ImGui::GetItemRectMax();
    const float text_y = frame_min.y + style.FramePadding.y;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    const std::string shown = Shown(slider, slider.value);
    const float shown_width = ImGui::CalcTextSize(shown.c_str()).x;
    const float column_left = frame_max.x + gap;
    draw->AddText(ImVec2(column_left + column - shown_width, text_y), ink, shown.c_str());
    float reserved = gap + column;
    const char* label_end = ImGui::FindRenderedTextEnd(label);
    if (label_end != label) {
        const float label_left = column_left + column + gap;
        draw->AddText(ImVec2(label_left, text_y), ink, label, label_end);
        reserved += gap + ImGui::CalcTextSize(label, label_end).x;
    }
    // Room for the value and the label on the slider's line, without making
    // them an item: the caller's checks of the last item still see the slider.
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::ItemSize(ImVec2(reserved, frame_max.y - frame_min.y));
    return changed;
}

}  // namespace

bool ReadableSliderInt(const char* label, int* value, int low, int high, const char* format, ImGuiSliderFlags flags) {
    return DrawSliderBesideItsValue(label, {ImGuiDataType_S32, value, &low, &high, format, flags});
}

bool ReadableSliderFloat(const char* label, float* value, float low, float high, const char* format,
                         ImGuiSliderFlags flags) {
    return DrawSliderBesideItsValue(label, {ImGuiDataType_Float, value, &low, &high, format, flags});
}
