#pragma once
// The player's answer lines, parsed by code compiled optimised while the
// test files around it are not.
#include <nlohmann/json.hpp>

#include <string_view>

namespace testsupport {

// The JSON value of one line the player wrote; a discarded value (not an
// error) when the line is not JSON.
nlohmann::json ParseAnswerLine(std::string_view text);

}  // namespace testsupport
