#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

float CaptionWidth(const std::string& text) {
    return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, text.c_str()).x;
}

const std::string kEllipsis = "\xE2\x80\xA6";

bool TooltipShown() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active) return true;
    return false;
}

}  // namespace

TEST(FittedCaptionTest, TheIdPartIsNeverShown) {
    struct Case {
        const char* label;
        const char* visible;
    };
    for (const Case& c : {Case{"Color##export_color", "Color"}, Case{"##only_an_id", ""}, Case{"Plain", "Plain"},
                          Case{"A#B", "A#B"}, Case{"", ""}}) {
        EXPECT_EQ(VisibleLabelText(c.label), c.visible) << c.label;
    }
}

TEST(FittedCaptionTest, ALabelIsShortenedOnlyWhenItsVisibleTextDoesNotFit) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [&] {
        const float size = ImGui::GetFontSize();
        // The id part of a label takes no room: "Size" fits its own width even with a long id behind it.
        const FittedCaption whole =
            FitCaption(nullptr, size, VisibleLabelText("Size##a_very_long_identifier"), CaptionWidth("Size"));
        EXPECT_EQ(whole.shown, "Size");
        EXPECT_FALSE(whole.shortened);
        // A text is taken whole: a sequence's frame marks are part of its name.
        EXPECT_EQ(FitCaption(nullptr, size, "shot.####.exr", 1000.0f).shown, "shot.####.exr");
        const FittedCaption cut = FitCaption(nullptr, size, "Not Approved", CaptionWidth("Not A" + kEllipsis));
        EXPECT_EQ(cut.shown, "Not A" + kEllipsis);
        EXPECT_TRUE(cut.shortened);
        const FittedCaption none = FitCaption(nullptr, size, "Approved", -5.0f);
        EXPECT_EQ(none.shown, kEllipsis);
        EXPECT_TRUE(none.shortened);
    });
}

TEST(FittedCaptionTest, TheCaptionStaysInItsBoxAndAShortenedOneShowsItsWholeTextOnHover) {
    testsupport::HeadlessFrames frames;
    const CaptionBox box{ImVec2(10, 10), ImVec2(60, 30), 0.5f};
    const ImVec2 inside(30, 20), outside(300, 200);
    struct Case {
        const char* label;
        ImVec2 mouse;
        bool tooltip;
    };
    for (const Case& c : {Case{"A long playlist row name##row7", inside, true},
                          Case{"A long playlist row name##row7", outside, false}, Case{"Hi##short", inside, false}}) {
        SCOPED_TRACE(c.label);
        FittedCaption fitted;
        ImVec4 clip{};
        bool tooltip = false;
        for (int frame = 0; frame < 2; ++frame) {
            frames.Step(c.mouse, false, [&] {
                ImDrawList* list = ImGui::GetWindowDrawList();
                fitted = DrawFittedCaption(list, nullptr, ImGui::GetFontSize(), box, 0xFFFFFFFFu,
                                           VisibleLabelText(c.label));
                clip = list->CmdBuffer.back().ClipRect;
                tooltip = TooltipShown();
            });
        }
        EXPECT_EQ(fitted.shown.find("##"), std::string::npos);
        EXPECT_LE(CaptionWidth(fitted.shown), box.max.x - box.min.x);
        EXPECT_EQ(tooltip, c.tooltip);
        // The text was drawn under the box's clip; the list is back on the window's clip afterwards.
        EXPECT_GT(clip.z - clip.x, box.max.x - box.min.x);
    }
}
