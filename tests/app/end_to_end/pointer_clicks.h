#pragma once
// Clicks as a hand makes them: the pointer moves, rests for two drawn frames
// (a menu or a button answers only a pointer it has seen hover), then clicks.
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"

namespace testsupport {

inline void HoverAndClick(PlayerProcess& player, int x, int y) {
    RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    WaitForDrawnFrames(player, 2);
    RunProgram({"xdotool", "click", "1"});
    WaitForDrawnFrames(player, 2);
}

// The centre of a {"valid", "x0", "y0", "x1", "y1"} rectangle of a status answer;
// false when it was not drawn.
inline bool HoverAndClickRect(PlayerProcess& player, const nlohmann::json& rect) {
    if (!rect.is_object() || !rect.value("valid", false)) return false;
    HoverAndClick(player, static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
                  static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
    return true;
}

// A click of the scripted pointer ("debug-mouse") in the middle of a status
// rectangle [x1, y1, x2, y2], each step seen in a drawn frame of its own;
// false when the rectangle is not one.
inline bool ScriptedClickRect(PlayerProcess& player, const nlohmann::json& rect) {
    if (!rect.is_array() || rect.size() != 4) return false;
    const double x = (rect[0].get<double>() + rect[2].get<double>()) / 2;
    const double y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
    for (bool down : {false, true, false}) {
        AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", down}});
        if (!WaitForDrawnFrames(player, 2)) return false;
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    return true;
}

}  // namespace testsupport
