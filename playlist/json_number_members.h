#pragma once
// Number members of stored JSON records read with strict acceptance: only an
// integer number counts, so a value written by hand as 2.0 or "7" never slips
// in as a row index or a frame.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// Frames beyond this are refused (about 9 days at 25 fps).
inline constexpr uint64_t kJsonFrameMemberLimit = 20000000;

// Writes the member to `target` when `value` is an object holding a
// non-negative integer number under `key` of at most kJsonFrameMemberLimit;
// otherwise `target` keeps its value. True when it wrote.
bool JsonFrameMember(const nlohmann::json& value, const char* key, uint64_t& target);
