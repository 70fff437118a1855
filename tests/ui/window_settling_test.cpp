// A window opened in an idle player needs the frames after its first to show
// as it stays: these cases count the frames InterfaceWindowsSettling asks for.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>

#include "tests/support/headless_imgui.h"
#include "ui/window_settling.h"

namespace {

class WindowSettlingTest : public ::testing::Test {
protected:
    WindowSettlingTest() {
        // The implicit window's first frames, and whatever an earlier case left counted.
        for (int i = 0; i < 6; ++i) Frame([] {});
    }

    // One frame with `windows` submitted; whether it asked for the next.
    bool Frame(const std::function<void()>& windows) {
        bool settling = false;
        interface_.Frame([&] {
            windows();
            settling = InterfaceWindowsSettling();
        });
        return settling;
    }

    // Frames in a row that ask for the next one, up to `limit`.
    int FramesAsked(const std::function<void()>& windows, int limit = 100) {
        int asked = 0;
        while (asked < limit && Frame(windows)) ++asked;
        return asked;
    }

    HeadlessImGui interface_{ImVec2(1280.0f, 720.0f)};
};

void AutoSizedWindow() {
    ImGui::Begin("Scopes", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted("Histogram");
    ImGui::End();
}

void PlacedWindow() {
    ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
    ImGui::Begin("Export");
    ImGui::TextUnformatted("Presets");
    ImGui::End();
}

TEST_F(WindowSettlingTest, AWindowOpeningAsksForFramesUntilItStaysThenStops) {
    // Hidden while measured, fitted, then two frames more for its scroll bars.
    const int auto_sized = FramesAsked(AutoSizedWindow);
    EXPECT_GE(auto_sized, 3);
    EXPECT_LT(auto_sized, 10);
    EXPECT_FALSE(Frame(AutoSizedWindow)) << "a window that stays as it is asks for nothing";

    const int placed = FramesAsked([] {
        AutoSizedWindow();
        PlacedWindow();
    });
    EXPECT_GE(placed, 2) << "the frame it appears in, and the one after";
    EXPECT_FALSE(Frame([] {
        AutoSizedWindow();
        PlacedWindow();
    }));
}

TEST_F(WindowSettlingTest, AWindowThatAppearsEveryOtherFrameIsNotDrawnForEver) {
    int frame = 0;
    const int asked = FramesAsked([&] {
        if (frame++ % 2 == 0) AutoSizedWindow();
    });
    EXPECT_EQ(asked, 30);
    EXPECT_FALSE(Frame([&] {
        if (frame++ % 2 == 0) AutoSizedWindow();
    }));
}

TEST_F(WindowSettlingTest, NothingOpeningAsksForNothing) {
    EXPECT_EQ(FramesAsked([] {}), 0);
}

}  // namespace
