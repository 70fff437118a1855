#include "ui/toolkit/removable_chips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/headless_frame.h"

namespace {

// Clicks at `point` (press, then release) and gives what the chips answered
// on each frame: the index of a pressed cross, else -1.
int ClickAt(testsupport::HeadlessFrames& frames, const std::vector<std::string>& texts, ImVec2 point) {
    int answer = -1;
    const auto draw = [&] {
        const int pressed = DrawRemovableChips(texts, 1.0f);
        if (pressed >= 0) answer = pressed;
    };
    frames.Step(point, false, draw);
    frames.Step(point, true, draw);
    frames.Step(point, false, draw);
    return answer;
}

// The first chip's width at scale 1, as the chips measure it.
float ChipWidth(testsupport::HeadlessFrames& frames, const std::string& text) {
    float width = 0.0f;
    frames.Step(ImVec2(-1, -1), false,
                [&] { width = std::round(8 + std::round(ImGui::CalcTextSize(text.c_str()).x * 0.9f) + 6 + 12 + 6); });
    return width;
}

}  // namespace

TEST(RemovableChips, TheCrossOfAChipIsItsOwnAndChipsFlowOntoNewLines) {
    const std::vector<std::string> texts = {"ann@example.com", "bob@example.com", "cy@example.com"};
    // The window's padding puts the first chip at (8, 8); its cross sits 6 px
    // in from its right edge, centred in its 26 px height.
    testsupport::HeadlessFrames wide(ImVec2(1600.0f, 400.0f));
    const float first = ChipWidth(wide, texts[0]);
    const ImVec2 first_cross(8 + first - 6 - 6, 8 + 13);
    EXPECT_EQ(ClickAt(wide, texts, first_cross), 0);
    EXPECT_EQ(ClickAt(wide, texts, ImVec2(8 + 10, 8 + 13)), -1) << "the chip's text is not its cross";
    const float second = ChipWidth(wide, texts[1]);
    EXPECT_EQ(ClickAt(wide, texts, ImVec2(8 + first + 6 + second - 12, 8 + 13)), 1) << "same line, 6 px apart";

    // Too narrow for two: the second chip starts the next line (26 px and the item spacing down).
    testsupport::HeadlessFrames narrow(ImVec2(first + 40.0f, 400.0f));
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    EXPECT_EQ(ClickAt(narrow, texts, ImVec2(8 + second - 12, 8 + 26 + spacing + 13)), 1);
    EXPECT_EQ(ClickAt(narrow, {}, first_cross), -1) << "an empty list draws nothing";
}
