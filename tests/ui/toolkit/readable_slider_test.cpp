// A slider's shown value and its grab: wherever the value lies in the range,
// the value's letters and the grab share no column of pixels, and the value
// stays inside the width the caller gave the slider.
#include "ui/toolkit/readable_slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>

#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"

namespace readable_slider_test {

struct Span {
    float left = FLT_MAX, right = -FLT_MAX;
    bool Empty() const { return right < left; }
    void Take(float x) {
        left = std::min(left, x);
        right = std::max(right, x);
    }
};

// The horizontal extent of the vertices drawn in `colour` in the host window.
Span DrawnIn(ImU32 colour) {
    Span span;
    const ImDrawList* list = ImGui::FindWindowByName("host")->DrawList;
    for (const ImDrawVert& vertex : list->VtxBuffer)
        if (vertex.col == colour) span.Take(vertex.pos.x);
    return span;
}

struct Drawn {
    Span grab, value;
    float item_left = 0.0f;
};

Drawn DrawSlider(const std::function<void()>& slider, float width) {
    testsupport::HeadlessFrames frames;
    Drawn drawn;
    frames.Step(ImVec2(-100, -100), false, [&] {
        drawn.item_left = ImGui::GetCursorScreenPos().x;
        ImGui::PushItemWidth(width);
        slider();
        ImGui::PopItemWidth();
        drawn.grab = DrawnIn(ImGui::GetColorU32(ImGuiCol_SliderGrab));
        drawn.value = DrawnIn(ImGui::GetColorU32(ImGuiCol_Text));
    });
    return drawn;
}

TEST(ReadableSlider, TheValueAndTheGrabNeverOverlapAcrossTheRange) {
    struct Case {
        const char* name;
        float low, high;
        const char* format;
        bool integer;
    } const cases[] = {
        {"mask opacity", 0.0f, 100.0f, "%d %%", true},
        {"quota", 5.0f, 250.0f, "%d GB", true},
        {"laser size", 1.0f, 20.0f, "%.1f px", false},
        {"watermark opacity", 0.05f, 1.0f, "Opacity %.2f", false},
    };
    for (const Case& c : cases)
        for (const float width : {160.0f, 320.0f})
            for (int step = 0; step <= 10; ++step) {
                const float at = c.low + (c.high - c.low) * static_cast<float>(step) / 10.0f;
                const Drawn drawn = DrawSlider(
                    [&] {
                        if (c.integer) {
                            int value = static_cast<int>(at);
                            ReadableSliderInt("##slider", &value, static_cast<int>(c.low), static_cast<int>(c.high),
                                              c.format);
                        } else {
                            float value = at;
                            ReadableSliderFloat("##slider", &value, c.low, c.high, c.format);
                        }
                    },
                    width);
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + ", " + std::to_string(width) + " px");
                ASSERT_FALSE(drawn.grab.Empty());
                ASSERT_FALSE(drawn.value.Empty());
                EXPECT_TRUE(drawn.value.left >= drawn.grab.right || drawn.value.right <= drawn.grab.left);
                EXPECT_LE(drawn.value.right, drawn.item_left + width);
            }
}

TEST(ReadableSlider, ALabelStandsAfterTheValueAndTheSliderStaysTheLastItem) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-100, -100), false, [&] {
        const float left = ImGui::GetCursorScreenPos().x;
        ImGui::PushItemWidth(200.0f);
        int value = 60;
        ReadableSliderInt("Mask Opacity", &value, 0, 100, "%d %%");
        ImGui::PopItemWidth();
        // The caller's hover and tooltip checks read the slider's frame, not the label.
        const ImVec2 frame_max = ImGui::GetItemRectMax();
        EXPECT_LT(frame_max.x, left + 200.0f - ImGui::CalcTextSize("100 %").x);
        const Span text = DrawnIn(ImGui::GetColorU32(ImGuiCol_Text));
        const float label_width = ImGui::CalcTextSize("Mask Opacity").x;
        // Value and label together, in the room the toolkit's slider took with its label.
        EXPECT_LE(text.right, left + 200.0f + ImGui::GetStyle().ItemInnerSpacing.x + label_width + 1.0f);
        EXPECT_GE(text.right - text.left, ImGui::CalcTextSize("60 %").x + label_width);
    });
}

}  // namespace readable_slider_test
