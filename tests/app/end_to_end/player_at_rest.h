#pragma once
// Brings a player that serves every case of a suite back to where a freshly
// started one stands, through its automation channel alone, so that a case
// begins from the same state whichever case ran before it: windowed, paused,
// nothing on either track, compare off, every channel shown, the picture
// unmirrored and fitted, the wipe in the middle and upright, the contact
// sheet shut, and no event of the case before left to read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

// The windows the player shows over its own: a modal question or a popup left
// open by the case before would take the next case's clicks.
inline nlohmann::json OpenPopups(const nlohmann::json& status) {
    nlohmann::json open = nlohmann::json::array();
    // value(), not []: a const object's [] on a missing member is undefined.
    const nlohmann::json order =
        status.value("paint_over", nlohmann::json::object()).value("display_order", nlohmann::json::array());
    for (const nlohmann::json& window : order)
        if (window.value("modal", false) || window.value("popup", false)) open.push_back(window.value("name", ""));
    return open;
}

// `label_mode` is the A/B labels' mode the suite's player started with.
inline void BringPlayerToRest(PlayerProcess& player, const std::string& label_mode = "interaction") {
    using namespace std::chrono_literals;
    AskAllOk(player, {{{"cmd", "set-fullscreen"}, {"value", false}},
                      {{"cmd", "pause"}},
                      {{"cmd", "set-ab-mode"}, {"value", false}},
                      {{"cmd", "clear-track-b"}},
                      {{"cmd", "playlist-clear"}},
                      {{"cmd", "set-channel"}, {"value", "RGBA"}},
                      {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}},
                      {{"cmd", "set-ab-label-mode"}, {"value", label_mode}},
                      {{"cmd", "contact-sheet"}, {"open", false}},
                      {{"cmd", "fit"}}});
    if (AskOk(player, {{"cmd", "status"}})["viewport"].value("flip_h", false)) AskOk(player, {{"cmd", "flip"}});
    nlohmann::json status;
    EXPECT_TRUE(WaitFor(
        [&] {
            status = AskOk(player, {{"cmd", "status"}});
            return !status["viewport"].value("fullscreen", true) && !status["viewport"].value("flip_h", true) &&
                   status["playback"].value("currentPlaylistIdx", 0) == -1 && OpenPopups(status).empty();
        },
        20s))
        << "the player did not come to rest: " << status["viewport"].dump() << " " << OpenPopups(status).dump();
    player.TakeEvents(std::chrono::milliseconds(0));
}

}  // namespace testsupport
