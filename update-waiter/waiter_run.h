#pragma once
// One run of DovraneUpdateWaiter: wait for the closing player, check the
// update archive against its announced size and SHA-256, unpack it beside the
// program folder and swap it in, write the result file, start the player
// again when asked and allowed.
#include <chrono>
#include <string>
#include <vector>

struct WaiterLimits {
    std::chrono::milliseconds player_wait{900000};  // 15 minutes
};

// The process exit code: 2 when the arguments were refused, else 0.
int RunWaiter(const std::vector<std::string>& arguments, const WaiterLimits& limits = {});
