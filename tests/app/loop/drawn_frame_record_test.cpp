#include "app/loop/drawn_frame_record.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/ui/headless_frame.h"

namespace {

// A frame begun with one window over the whole display.
void BeginHostWindow() {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(-1.0f, -1.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
}

// One frame: a label and a picture (texture `texture`), finished and read.
bool FrameEqualsKept(DrawnFrameRecord& record, const std::string& label, std::intptr_t texture, int width = 1600) {
    BeginHostWindow();
    ImGui::TextUnformatted(label.c_str());
    ImGui::Image(reinterpret_cast<ImTextureID>(texture), ImVec2(64.0f, 36.0f));
    ImGui::End();
    ImGui::Render();
    return record.TakeAndCompare(*ImGui::GetDrawData(), width, 400);
}

TEST(DrawnFrameRecord, AFrameEqualsTheDrawnOneOnlyWhenNothingItDrawsDiffers) {
    testsupport::HeadlessFrames frames;
    DrawnFrameRecord record;
    // Let the layout settle: a first frame measures the window.
    FrameEqualsKept(record, "frame 10", 7);
    EXPECT_FALSE(FrameEqualsKept(record, "frame 10", 7)) << "nothing was drawn yet";
    record.KeepTaken();
    EXPECT_TRUE(FrameEqualsKept(record, "frame 10", 7)) << "the same frame again";

    struct Case {
        const char* name;
        std::string label;
        std::intptr_t texture;
        int width;
    } const changes[] = {
        {"another text", "frame 11", 7, 1600},
        {"the same places with another picture", "frame 10", 8, 1600},
        {"a resized framebuffer", "frame 10", 7, 1280},
    };
    for (const Case& c : changes) {
        EXPECT_FALSE(FrameEqualsKept(record, c.label, c.texture, c.width)) << c.name;
        EXPECT_TRUE(FrameEqualsKept(record, "frame 10", 7)) << "back to the drawn frame after " << c.name;
    }

    record.Forget();  // the window was uncovered
    EXPECT_FALSE(FrameEqualsKept(record, "frame 10", 7));
    record.KeepTaken();
    EXPECT_TRUE(FrameEqualsKept(record, "frame 10", 7));
}

// A frame of two labels far apart and, beside them, a picture drawn by a
// callback (as the viewer's pass is), finished and read.
struct CallbackPlace {
    float x = 600.0f, y = 100.0f;
};

void TakeLabels(DrawnFrameRecord& record, const std::string& top, const std::string& bottom,
                CallbackPlace callback = {}) {
    BeginHostWindow();
    ImGui::SetCursorPos(ImVec2(20.0f, 20.0f));
    ImGui::TextUnformatted(top.c_str());
    ImGui::SetCursorPos(ImVec2(20.0f, 300.0f));
    ImGui::TextUnformatted(bottom.c_str());
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(ImVec2(callback.x, callback.y), ImVec2(900.0f, callback.y + 60.0f));
    list->AddCallback([](const ImDrawList*, const ImDrawCmd*) {}, nullptr);
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    list->PopClipRect();
    ImGui::End();
    ImGui::Render();
    record.TakeAndCompare(*ImGui::GetDrawData(), 1600, 400);
}

bool Inside(const FramePixelArea& area, float x, float y) {
    return x >= static_cast<float>(area.x) && x < static_cast<float>(area.x + area.width) &&
           y >= static_cast<float>(area.y) && y < static_cast<float>(area.y + area.height);
}

TEST(DrawnFrameRecord, TheChangedPixelsAreThoseOfTheTrianglesThatDiffer) {
    testsupport::HeadlessFrames frames;
    DrawnFrameRecord record;
    TakeLabels(record, "Needs 1.2 GB", "8.1 GB available");
    EXPECT_FALSE(record.TakenChangesWithin()) << "nothing was drawn yet";
    TakeLabels(record, "Needs 1.2 GB", "8.1 GB available");
    record.KeepTaken();

    TakeLabels(record, "Needs 1.2 GB", "8.1 GB available");
    const auto same = record.TakenChangesWithin();
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->empty()) << "the same frame changes no pixel";

    TakeLabels(record, "Needs 1.2 GB", "8.4 GB available");
    const auto figure = record.TakenChangesWithin();
    ASSERT_TRUE(figure);
    ASSERT_FALSE(figure->empty());
    const float glyph = ImGui::CalcTextSize("8.").x;
    EXPECT_TRUE(Inside(*figure, 20.0f + glyph + 2.0f, 305.0f)) << "the figure's digit";
    EXPECT_FALSE(Inside(*figure, 25.0f, 25.0f)) << "the other label";
    EXPECT_FALSE(Inside(*figure, 20.0f + ImGui::CalcTextSize("8.1 GB ").x + 2.0f, 305.0f))
        << "the label's letters that stayed";

    struct Case {
        const char* name;
        std::string bottom;
        CallbackPlace callback;
    } const whole[] = {
        {"a figure that grew a digit moves the triangles after it", "10.1 GB available", {}},
        {"a change under the picture's callback", "8.4 GB available", {10.0f, 290.0f}},
    };
    for (const Case& c : whole) {
        DrawnFrameRecord fresh;
        for (int frame = 0; frame < 2; ++frame) TakeLabels(fresh, "Needs 1.2 GB", "8.1 GB available", c.callback);
        fresh.KeepTaken();
        TakeLabels(fresh, "Needs 1.2 GB", c.bottom, c.callback);
        EXPECT_FALSE(fresh.TakenChangesWithin()) << c.name;
    }
}

}  // namespace
