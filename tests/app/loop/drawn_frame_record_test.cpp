/*
 * Builds ImGui frames without a window and checks when DrawnFrameRecord calls one equal to the
 * frame kept as drawn. TakeAndCompare takes the finished frame and compares it with the kept one,
 * KeepTaken makes the last taken frame the kept one, and Forget drops it. FrameDrawsAnyTexture is
 * checked apart, on the draw data alone.
 */
#include "app/loop/drawn_frame_record.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/ui/headless_frame.h"

namespace {

// One frame: a label and a picture (texture `texture`), finished and read.
bool FrameEqualsKept(DrawnFrameRecord& record, const std::string& label, std::intptr_t texture, int width = 1600) {
    ImGuiIO& io = ImGui::GetIO();
    // A fixed time step and a pointer outside the window keep hover and timing from changing the
    // frame, so two calls differ only by their arguments.
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = ImVec2(-1.0f, -1.0f);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(label.c_str());
    ImGui::Image(reinterpret_cast<ImTextureID>(texture), ImVec2(64.0f, 36.0f));
    ImGui::End();
    ImGui::Render();
    // ImGui's draw data is valid only from Render until the next NewFrame, so the record reads it
    // here.
    return record.TakeAndCompare(*ImGui::GetDrawData(), width, 400);
}

TEST(DrawnFrameRecord, AFrameEqualsTheDrawnOneOnlyWhenNothingItDrawsDiffers) {
    testsupport::HeadlessFrames frames;
    DrawnFrameRecord record;
    // Let the layout settle: a first frame measures the window.
    FrameEqualsKept(record, "frame 10", 7);
    // Two equal frames have been taken by now, but neither was kept, so there is nothing to be
    // equal to.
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
        // Taking a changed frame does not replace the kept one: the old frame matches again with
        // no KeepTaken in between.
        EXPECT_TRUE(FrameEqualsKept(record, "frame 10", 7)) << "back to the drawn frame after " << c.name;
    }

    record.Forget();  // the window was uncovered
    EXPECT_FALSE(FrameEqualsKept(record, "frame 10", 7));
    record.KeepTaken();
    EXPECT_TRUE(FrameEqualsKept(record, "frame 10", 7));
}

// A texture written since the screen was drawn shows through equal draw
// lists only where a command draws it.
TEST(DrawnFrameRecord, AFrameDrawsARefilledTextureOnlyWhenACommandNamesIt) {
    testsupport::HeadlessFrames frames;
    DrawnFrameRecord record;
    FrameEqualsKept(record, "frame 10", 7);
    // Refers to ImGui's own data for the frame just rendered, so no new frame may start before the
    // checks below.
    const ImDrawData& data = *ImGui::GetDrawData();
    const auto filled = [](std::uintptr_t named) {
        return [named](std::uintptr_t texture) { return texture == named; };
    };
    EXPECT_TRUE(FrameDrawsAnyTexture(data, filled(7))) << "the picture's texture";
    EXPECT_FALSE(FrameDrawsAnyTexture(data, filled(8))) << "a texture the frame does not draw";
    EXPECT_FALSE(FrameDrawsAnyTexture(data, [](std::uintptr_t) { return false; })) << "nothing written";
}

}  // namespace
