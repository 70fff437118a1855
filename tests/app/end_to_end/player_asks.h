#pragma once
// The answer of a command that must succeed; a missing or refused answer
// fails the test with the command and what came back.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

inline nlohmann::json AskOk(PlayerProcess& player, const nlohmann::json& command) {
    const auto answer = player.Ask(command, std::chrono::seconds(20));
    EXPECT_TRUE(answer.has_value()) << command.dump() << "\n" << player.Log();
    if (!answer) return nlohmann::json::object();
    EXPECT_EQ(answer->value("status", ""), "ok") << command.dump() << " -> " << answer->dump();
    return *answer;
}

}  // namespace testsupport
