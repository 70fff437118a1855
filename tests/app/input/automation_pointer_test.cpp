// The pointer a script drives with "debug-mouse", as the interface sees it
// frame by frame.
#include <gtest/gtest.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/input/reading/automation_pointer.h"
#include "tests/ui/headless_frame.h"

namespace {

// One interface frame with the script's pointer applied as the loop applies
// it; answers whether the button drawn at the left top took a click.
bool Frame(bool& clicked_button) {
    ApplyAutomationPointer();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(ImVec2(100.0f, 50.0f));
    clicked_button = ImGui::Button("Target", ImVec2(80.0f, 40.0f));
    ImGui::End();
    ImGui::Render();
    return ImGui::GetIO().MouseDown[0];
}

void Script(const nlohmann::json& line) { DebugMouseAnswer(line); }

TEST(AutomationPointer, APressThatComesWithItsMoveWaitsAFrameWhileTheArrivalIsShown) {
    testsupport::HeadlessFrames frames(ImVec2(400.0f, 200.0f));
    bool clicked = false;
    Script({{"cmd", "debug-mouse"}, {"x", 10}, {"y", 10}});
    Frame(clicked);
    Frame(clicked);

    // Both lines taken before one frame: the move is shown first, the press after.
    Script({{"cmd", "debug-mouse"}, {"x", 140}, {"y", 70}});
    Script({{"cmd", "debug-mouse"}, {"x", 140}, {"y", 70}, {"down", true}});
    EXPECT_FALSE(Frame(clicked)) << "the arrival alone";
    EXPECT_FALSE(clicked);
    EXPECT_TRUE(Frame(clicked)) << "then the press, where the pointer was shown";
    // Held, the button follows the pointer as a drag.
    Script({{"cmd", "debug-mouse"}, {"x", 150}, {"y", 75}});
    EXPECT_TRUE(Frame(clicked)) << "a drag keeps the button down while it moves";
    Script({{"cmd", "debug-mouse"}, {"down", false}});
    EXPECT_FALSE(Frame(clicked));
    EXPECT_TRUE(clicked) << "the release over the button clicks it";

    // A press where the pointer already is comes at once.
    Script({{"cmd", "debug-mouse"}, {"x", 150}, {"y", 75}, {"down", true}});
    EXPECT_TRUE(Frame(clicked));
    Script({{"cmd", "debug-mouse"}, {"release", true}});
    EXPECT_FALSE(Frame(clicked)) << "the release hands the pointer back with the button up";
}

}  // namespace
