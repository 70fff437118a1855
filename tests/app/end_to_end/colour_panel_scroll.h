#pragma once
// Bringing a control of the colour panel into sight with bare wheel notches,
// as a hand does in a short window. Where the panel's body lies on screen is
// read from "status" (color_panel.body), so the cases hold whatever height
// the viewer and timeline leave the inspector.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"

namespace testsupport {

// The colour panel's report in "status".
inline nlohmann::json ColourPanelReport(PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}})["color_panel"];
}

// True when `rect` lies inside the panel's drawn body with `foot_room` pixels
// to spare below it (for a list that opens under it).
inline bool InPanelSight(const nlohmann::json& rect, const nlohmann::json& body, int foot_room = 0) {
    return rect.is_array() && body.is_array() && rect[1].get<int>() >= body[1].get<int>() &&
           rect[3].get<int>() + foot_room <= body[3].get<int>();
}

// Wheels the panel, a notch at a time with each seen drawn, until the control
// `rect_of` picks from the report is in sight; `panel` keeps the last report.
// The pointer rests on the stack's left margin, which holds no field that
// would take the wheel itself.
inline bool ScrollColourPanelTo(PlayerProcess& player,
                                const std::function<nlohmann::json(const nlohmann::json&)>& rect_of,
                                nlohmann::json& panel, int foot_room = 0) {
    using namespace std::chrono_literals;
    return WaitFor(
        [&] {
            panel = ColourPanelReport(player);
            const nlohmann::json rect = rect_of(panel), body = panel["body"], stack = panel["stack"];
            if (InPanelSight(rect, body, foot_room)) return true;
            if (!body.is_array()) return false;
            const int x = stack.is_array() ? stack[0].get<int>() + 3 : body[0].get<int>() + 8;
            const int y = (body[1].get<int>() + body[3].get<int>()) / 2;
            RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            const bool above = rect.is_array() && rect[1].get<int>() < body[1].get<int>();
            RunProgram({"xdotool", "click", above ? "4" : "5"});
            WaitForDrawnFrames(player, 2);
            return false;
        },
        30s);
}

}  // namespace testsupport
