#pragma once
// Waiting for the player's tracker events in end-to-end tests, and what its
// log tells of the tracker's close.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/machine_load.h"

namespace testsupport {

// Reads events until one named `name` arrives (90 s at most); the others are
// kept in `seen` for later calls.
inline nlohmann::json AwaitTrackerEvent(PlayerProcess& player, std::vector<nlohmann::json>& seen,
                                        const std::string& name) {
    using namespace std::chrono_literals;
    const auto deadline = testsupport::DeadlineAfter(90s);
    // Events already read (an answer's wait may have met them) count before any new read.
    for (auto span = 0ms; std::chrono::steady_clock::now() < deadline; span = 50ms) {
        for (const ReceivedLine& line : player.TakeEvents(span)) seen.push_back(line.value);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].value("event", "") != name) continue;
            nlohmann::json found = seen[i];
            seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    }
    ADD_FAILURE() << "no " << name << " event; " << player.Log();
    return nlohmann::json::object();
}

// After a quit during a request the site never answers: the close broke the
// request, so its thread ended within the close's patience and nothing was
// left behind to end on its own.
inline void ExpectTrackerStoppedAtClose(PlayerProcess& player) {
    const std::string log = player.Log();
    EXPECT_NE(log.find("[Close] tracker stopped in "), std::string::npos) << log;
    EXPECT_EQ(log.find("[Tracker] the tracker thread did not stop in time"), std::string::npos) << log;
    EXPECT_EQ(log.find("is left to end on its own"), std::string::npos) << log;
}

}  // namespace testsupport
