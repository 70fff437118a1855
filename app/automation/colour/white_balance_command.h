#pragma once
// "set-white-balance" and "set-offset": two grade values of one track,
// read whole before any is written, so a refusal changes nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_entry.h"

struct WhiteBalanceOffsetRequest {
    int32_t track = 0;  // 0 A, 1 B
    bool temp_given = false;
    float temp = 0.0f;
    bool tint_given = false;
    float tint = 0.0f;
    bool offset_given = false;
    std::array<float, 3> offset{};
};

// Reads the checked members of `command`; every value is clamped to -1..1.
// False with `refusal` set when a needed member is absent or for a command
// that is neither.
bool ParseWhiteBalanceOrOffset(const std::string& command, const CommandArgs& args, WhiteBalanceOffsetRequest& out,
                               std::string& refusal);

std::vector<CommandEntry> WhiteBalanceCommands();
