// The pointer a script drives with "debug-mouse", as the interface sees it
// frame by frame.
#include <gtest/gtest.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/automation/command_wiring.h"
#include "app/input/reading/automation_pointer.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "review/annotations/pen_input.h"
#include "tests/app/automation/checked_members.h"
#include "tests/app/automation/command_table_fixture.h"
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

void Script(const nlohmann::json& line) {
    DebugMouseAnswer(testsupport::CheckedMembers(DebugMouseCommands(), "debug-mouse", line));
}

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

// Each line from a pointer and a pen at rest, through the dispatcher as a
// script sends it: the answer, and where the pointer and the pen are after.
TEST(AutomationPointer, EachRequestGetsItsAnswerAndMovesThePointerAsItAsks) {
    struct Case {
        const char* line;
        const char* answer;
        AutomationPointer after;
        bool pen_active = false;
        float pen_pressure = 1.0f;
    };
    constexpr const char* kPenRefusal =
        R"('pen' must be false or an object {\"pressure\": 0..1, \"eraser\": bool, \"barrel\": bool})";
    const std::string pen_refusal =
        std::string(R"({"cmd":"debug-mouse","reason":")") + kPenRefusal + R"(","status":"error"})";
    const Case cases[] = {
        {R"({"cmd":"debug-mouse","x":10,"y":20.5})",
         R"({"active":true,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {true, 10.0f, 20.5f, false, 0.0f}},
        // A place needs both numbers; one alone moves nothing.
        {R"({"cmd":"debug-mouse","x":10})", R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})", {}},
        {R"({"cmd":"debug-mouse","x":"a","y":2})",
         R"({"cmd":"debug-mouse","reason":"x must be a finite number","status":"error"})",
         {}},
        {R"({"cmd":"debug-mouse","wheel":50})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {false, 0.0f, 0.0f, false, 20.0f}},
        {R"({"cmd":"debug-mouse","wheel":-3.5})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {false, 0.0f, 0.0f, false, -3.5f}},
        {R"({"cmd":"debug-mouse","down":true})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {false, 0.0f, 0.0f, true, 0.0f}},
        {R"({"cmd":"debug-mouse","down":1})",
         R"({"cmd":"debug-mouse","reason":"down must be true or false","status":"error"})",
         {}},
        {R"({"cmd":"debug-mouse","down":null})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {}},  // null is no value: nothing is asked
        // The release comes last whatever else the line asks.
        {R"({"cmd":"debug-mouse","x":1,"y":2,"down":true,"release":true})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {false, 1.0f, 2.0f, false, 0.0f}},
        {R"({"cmd":"debug-mouse","x":1,"y":2,"release":false})",
         R"({"active":true,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {true, 1.0f, 2.0f, false, 0.0f}},
        {R"({"cmd":"debug-mouse","release":"yes"})",
         R"({"cmd":"debug-mouse","reason":"release must be true or false","status":"error"})",
         {}},
        {R"({"cmd":"debug-mouse","pen":5})", pen_refusal.c_str(), {}},
        {R"({"cmd":"debug-mouse","pen":true,"x":1,"y":2})", pen_refusal.c_str(), {}},
        // A refused pen moves nothing.
        {R"({"cmd":"debug-mouse","pen":{"pressure":2},"x":1,"y":2})",
         R"({"cmd":"debug-mouse","reason":"'pen.pressure' must be a number from 0 to 1","status":"error"})",
         {}},
        {R"({"cmd":"debug-mouse","pen":{"eraser":1}})",
         R"({"cmd":"debug-mouse","reason":"'pen.eraser' must be true or false","status":"error"})",
         {}},
        {R"({"cmd":"debug-mouse","pen":{"pressure":0.5},"x":3,"y":4})",
         R"({"active":true,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {true, 3.0f, 4.0f, false, 0.0f},
         true,
         0.5f},
        {R"({"cmd":"debug-mouse","pen":false})",
         R"({"active":false,"alt":false,"cmd":"debug-mouse","status":"ok"})",
         {}},
    };
    testsupport::RegisteredCommands commands;
    for (const Case& c : cases) {
        AutomationPointerState() = AutomationPointer{};
        AutomationPenState() = AutomationPen{};
        const std::string answer = commands.AnswerTo(c.line);
        ASSERT_FALSE(answer.empty()) << c.line;
        EXPECT_EQ(nlohmann::json::parse(answer), nlohmann::json::parse(c.answer)) << c.line;
        const AutomationPointer& pointer = AutomationPointerState();
        EXPECT_EQ(pointer.active, c.after.active) << c.line;
        EXPECT_EQ(pointer.x, c.after.x) << c.line;
        EXPECT_EQ(pointer.y, c.after.y) << c.line;
        EXPECT_EQ(pointer.down, c.after.down) << c.line;
        EXPECT_EQ(pointer.wheel, c.after.wheel) << c.line;
        EXPECT_EQ(AutomationPenState().active, c.pen_active) << c.line;
        EXPECT_EQ(AutomationPenState().pressure, c.pen_pressure) << c.line;
    }
}

}  // namespace
