#pragma once
// The Essential inspector's blocks past its scroll area's edge are reached as
// a user reaches them: the wheel over the scroll area until the block stands
// inside it. A rectangle "status" gives for a block out of view lies under
// the session card or the footer, so a click there would land on them.
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace testsupport {

// Scrolls until the rectangle `pick` finds in the inspector's status lies
// inside its scroll area; returns that rectangle (the last one read when it
// never comes inside within 20 s).
inline nlohmann::json ScrolledIntoEssentialInspector(PlayerProcess& player,
                                                     const std::function<nlohmann::json(const nlohmann::json&)>& pick) {
    using namespace std::chrono_literals;
    nlohmann::json found;
    WaitFor(
        [&] {
            const nlohmann::json inspector = AskOk(player, {{"cmd", "status"}})["ui_level_ui"].value(
                "essential", nlohmann::json::object())["inspector"];
            found = pick(inspector);
            const nlohmann::json scroll = inspector["scroll"];
            const std::optional<Box> window = WindowBox();
            if (!found.is_array() || found.size() != 4 || !scroll.is_array() || scroll.size() != 4 || !window)
                return false;
            if (found[3].get<double>() <= scroll[3].get<double>() && found[1].get<double>() >= scroll[1].get<double>())
                return true;
            const int x =
                window->x + static_cast<int>(std::lround((scroll[0].get<double>() + scroll[2].get<double>()) / 2));
            const int y =
                window->y + static_cast<int>(std::lround((scroll[1].get<double>() + scroll[3].get<double>()) / 2));
            RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            RunProgram({"xdotool", "click", found[1].get<double>() < scroll[1].get<double>() ? "4" : "5"});
            WaitForDrawnFrames(player, 2);
            return false;
        },
        20s);
    return found;
}

}  // namespace testsupport
