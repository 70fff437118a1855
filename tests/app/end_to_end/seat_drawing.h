#pragma once
// Drawing on a seat of a session with the scripted pointer, and reading back
// what its screen holds.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

using namespace std::chrono_literals;

// The drawings of the frame on a seat's screen, as its status reports them.
inline nlohmann::json SeatStrokes(PlayerProcess& player) {
    const nlohmann::json status = AskOk(player, {{"cmd", "status"}});
    return status.contains("annotations") ? status["annotations"]["a"]["strokes"] : nlohmann::json::array();
}

// A brush line across a seat's picture at height `v` (a picture fraction),
// drawn with the scripted pointer; each step waits for the seat to see it.
inline void DrawSeatLine(PlayerProcess& player, double v) {
    nlohmann::json rect;
    ASSERT_TRUE(WaitFor([&] {
        rect = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
        return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
    }, 60s));
    auto pointer = [&](double u, bool down) {
        return nlohmann::json{{"cmd", "debug-mouse"},
                    {"x", rect[0].get<double>() + u * rect[2].get<double>()},
                    {"y", rect[1].get<double>() + v * rect[3].get<double>()},
                    {"down", down}};
    };
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    const std::size_t before = SeatStrokes(player).size();
    AskOk(player, pointer(0.2, false));
    AskOk(player, pointer(0.2, true));
    ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).size() == before + 1; }, 20s)) << player.Log();
    for (double u : {0.4, 0.6, 0.8}) {
        const nlohmann::json last = SeatStrokes(player).back()["last"];
        AskOk(player, pointer(u, true));
        ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).back()["last"] != last; }, 20s));
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
}

}  // namespace testsupport
