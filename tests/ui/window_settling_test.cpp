// A window opened in an idle player needs the frames after its first to show
// as it stays: these cases count the frames InterfaceWindowsSettling asks for.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <vector>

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

// A bar placed every frame with its width left to fit its buttons (a size
// of 0 on that axis), as the sessions bar over the picture is.
void WidthFittedBar(const char* label) {
    ImGui::SetNextWindowPos(ImVec2(600.0f, 0.0f), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(0.0f, 40.0f));
    ImGui::Begin("Sessions", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Button(label);
    ImGui::End();
}

TEST_F(WindowSettlingTest, AWindowFittedEveryFrameSettlesOnceItsSizeFollowsItsContent) {
    const auto bar = [] { WidthFittedBar("Sessions"); };
    EXPECT_LT(FramesAsked(bar), 10) << "fitted to the same buttons each frame, it stays as it is";
    EXPECT_FALSE(Frame(bar));

    const auto wider = [] { WidthFittedBar("Sessions - Join a review"); };
    const int refitted = FramesAsked(wider);
    EXPECT_GE(refitted, 2) << "the frame its content grew, and the one fitted to it";
    EXPECT_LT(refitted, 10);

    const int opened = FramesAsked([&] {
        wider();
        AutoSizedWindow();
    });
    EXPECT_GE(opened, 3) << "a window opened beside the bar still shows as it stays";
    EXPECT_LT(opened, 10);
}

// A placed window holding `lines` lines (none: closed), 300 pixels tall,
// room for about 12.
void PanelOfLines(const char* name, int lines) {
    if (lines == 0) return;
    ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
    ImGui::Begin(name);
    for (int line = 0; line < lines; ++line) ImGui::Text("Group %d", line);
    ImGui::End();
}

TEST_F(WindowSettlingTest, AFrameLaidOutForTheScrollBarItsContentChangesIsOutdatedOnce) {
    struct Case {
        const char* window;
        std::vector<int> lines;  // a frame each
        std::vector<bool> outdated;
    };
    const Case cases[] = {
        {"content that fits", {3, 3, 3}, {false, false, false}},
        {"content that never fits", {40, 40, 40}, {true, false, false}},
        {"content growing past the room", {3, 3, 40, 40, 40}, {false, false, true, false, false}},
        {"content shrinking within it", {40, 40, 3, 3}, {true, false, true, false}},
        {"opened again with more than it held", {3, 3, 0, 40, 40}, {false, false, false, true, false}},
    };
    for (const Case& each : cases) {
        std::vector<bool> outdated;
        for (const int lines : each.lines) {
            Frame([&] { PanelOfLines(each.window, lines); });
            outdated.push_back(FrameWindowsOutdated());
        }
        EXPECT_EQ(outdated, each.outdated) << each.window;
    }
}

TEST_F(WindowSettlingTest, AFrameHidingAWindowWhileItIsMeasuredIsOutdated) {
    const std::function<void()> nothing = [] {};
    const std::function<void()> auto_sized = AutoSizedWindow;
    const std::function<void()> tooltip = [] {
        PlacedWindow();
        ImGui::SetTooltip("Review stills");
    };
    std::vector<bool> outdated;
    for (const auto& windows : {auto_sized, auto_sized, nothing, tooltip, tooltip, nothing, tooltip}) {
        Frame(windows);
        outdated.push_back(FrameWindowsOutdated());
    }
    // Opened, then shown; closed; a tooltip made, shown, gone and shown again.
    EXPECT_EQ(outdated, (std::vector<bool>{true, false, false, true, false, false, true}));
}

TEST_F(WindowSettlingTest, NothingOpeningAsksForNothing) {
    EXPECT_EQ(FramesAsked([] {}), 0);
}

}  // namespace
